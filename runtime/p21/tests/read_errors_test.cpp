// Malformed exchange files: each is refused with its exact message, and
// leaves no model and no instance behind.
#include <gtest/gtest.h>

#include "runtime/p21/reader.h"
#include "runtime/p21/tests/p21_test_support.h"

namespace rt::p21 {
namespace {

using namespace rt::p21::testing;

// Reads malformed files and requires the exact message, with line and column, and no model
// afterwards. Small builders wrap a faulty piece in an otherwise complete file, so that the
// position in the message can be counted from the known line on which the piece starts. Two
// fixtures start a session for the value schema or the automotive design schema, and both hand
// their cases to expectRefused, which reads the text on one thread and on four. A last test
// approaches the nesting bound from the permitted side.
struct ErrorCase {
  const char* name;
  std::string text;  // the whole file
  // Compared as a whole, so a change in wording, line or column in the reader has to be made here
  // too.
  const char* message;
};

// A file whose DATA section holds `records`; the first record is on line 8.
ErrorCase inData(const char* name, const char* records, const char* message) {
  // Columns count from the start of the record's own line: in #1=POINT(5,(0.)); the 5 is the tenth
  // character, hence 8:10 in the WrongKind case.
  return ErrorCase{name, wrapRecords(records), message};
}

std::string header(const std::string& fileSchema) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
         "FILE_NAME('','',(''),(''),'','','');\n" + fileSchema + "ENDSEC;\n";
}

// A file with a complete HEADER naming the test schema; `rest` follows it
// from line 7.
ErrorCase afterHeader(const char* name, const std::string& rest, const char* message) {
  return ErrorCase{name, header("FILE_SCHEMA(('P21_VALUES'));\n") + rest, message};
}

// Nests `depth` empty lists in the eleventh attribute of SAMPLE: a depth of 2 gives (()). The
// value starts at column 31, after the 10 characters of "#1=SAMPLE(" and ten times "$,". The
// record's own list counts as a level too, so with a depth of 64 the last opening parenthesis, at
// column 31 + 63 = 94, is the one that passes the bound of 64.
std::string deeplyNested(int depth) {
  std::string value;
  for (int i = 0; i < depth; ++i) value += '(';
  for (int i = 0; i < depth; ++i) value += ')';
  return "#1=SAMPLE($,$,$,$,$,$,$,$,$,$," + value + ",$,$,$);\n";
}

class ReadErrors : public ::testing::TestWithParam<ErrorCase> {
protected:
  // Runs once before the suite's first case. The cases then follow one another in the same
  // session, so whatever a refused file left there would still be present for the next.
  static void SetUpTestSuite() { startSessionIn("values"); }
};

// On one thread, and on four with the DATA section in pieces of one
// record and of a few records.
void expectRefused(const ErrorCase& error) {
  // Taken from the fixture that is running, which lets both suites use this function although
  // their sessions know different schemas.
  Session& session = *currentSession();
  // The first number is the threads, the second the bytes of a piece, where 0 leaves the size to
  // the reader. `strict` keeps its default. With pieces read at the same time a later fault may be
  // met before an earlier one, yet the message must be the one that a single thread gives.
  for (const ReadOptions options : {ReadOptions{1, 0}, ReadOptions{4, 1}, ReadOptions{4, 40}}) {
    const ReadOutcome outcome = readExchangeFile(session, error.text, "bad.stp", options);
    EXPECT_EQ(outcome.model, 0);
    EXPECT_EQ(outcome.error, error.message)
        << options.threads << " threads, pieces of " << options.batchBytes << " bytes";
    // Checked after every read and not once at the end, since the three reads share the file name:
    // the failure then shows up at the options that caused it.
    EXPECT_EQ(session.findModel("bad"), 0);
  }
}

TEST_P(ReadErrors, RefusedWithMessageAndNothingLeft) { expectRefused(GetParam()); }

// Forward references of the automotive design schema's complex instances,
// whose messages name the partial record of the attribute, and instance
// numbers of unusual spellings and sizes.
class DesignReadErrors : public ::testing::TestWithParam<ErrorCase> {
protected:
  // The cases name AUTOMOTIVE_DESIGN in FILE_SCHEMA, and the data folder is where this session
  // gets that schema; in a session without it they would stop at an unknown schema, long before
  // the references.
  static void SetUpTestSuite() { startSessionIn("ap214"); }
};

TEST_P(DesignReadErrors, RefusedWithMessageAndNothingLeft) { expectRefused(GetParam()); }

// Like inData, with the other schema. It takes a std::string because undefinedUnitFactor puts its
// records together at run time.
ErrorCase inDesignData(const char* name, const std::string& records, const char* message) {
  return ErrorCase{name, wrapRecords(records, "AUTOMOTIVE_DESIGN"), message};
}

// Makes a conversion factor refer to an instance that is not in the file. The number is passed as
// text and placed behind the '#' unchanged, so leading zeros and values beyond 64 bits reach the
// reader as spelled, and the message must repeat that spelling. The '#' is at column 36 whatever
// the number is: 4 characters for "#1=(", 21 for the entity name, 1 for the parenthesis, 8 for
// 'DEGREE' with its quotes and 1 for the comma.
ErrorCase undefinedUnitFactor(const char* name, const char* number, const char* message) {
  return inDesignData(name,
                      std::string("#1=(CONVERSION_BASED_UNIT('DEGREE',#") + number +
                          ")NAMED_UNIT(*)PLANE_ANGLE_UNIT());\n"
                          "#2=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.01745),#1);\n",
                      message);
}

// A forward reference can be judged once its target is known, but the fault is reported where the
// reference stands. In ForwardMemberInSecondPart that is #3 at column 70, the first member,
// although #2 is defined earlier in the file. The numbers lie around the limits of integer types:
// 2147483647 is the largest signed 32-bit value, 2147483648 is one more, and 4294967296 would turn
// into 0 if cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Inputs, DesignReadErrors,
    ::testing::Values(
        inDesignData("ForwardReferenceInFirstPart",
                     "#1=(CONVERSION_BASED_UNIT('DEGREE',#3)NAMED_UNIT(#2)PLANE_ANGLE_UNIT());\n"
                     "#2=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n#3=CARTESIAN_POINT('',(0.));\n",
                     "bad.stp:8:36: error: attribute 'conversion_factor' of 'CONVERSION_BASED_UNIT' expects a "
                     "reference to 'MEASURE_WITH_UNIT', found #3 (CARTESIAN_POINT)"),
        inDesignData("ForwardMemberInSecondPart",
                     "#1=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#3,#2))"
                     "REPRESENTATION_CONTEXT('',''));\n"
                     "#2=CARTESIAN_POINT('',(0.));\n#3=DIMENSIONAL_EXPONENTS(0.,0.,0.,0.,0.,0.,0.);\n",
                     "bad.stp:8:70: error: member 1 of attribute 'units' of 'GLOBAL_UNIT_ASSIGNED_CONTEXT' "
                     "expects a value of select 'UNIT', found #3 (DIMENSIONAL_EXPONENTS)"),
        undefinedUnitFactor("UndefinedWithLeadingZeros", "0009",
                            "bad.stp:8:36: error: instance #0009 is not defined in the file"),
        undefinedUnitFactor("UndefinedBelow2To31", "2147483647",
                            "bad.stp:8:36: error: instance #2147483647 is not defined in the file"),
        undefinedUnitFactor("Undefined2To31", "2147483648",
                            "bad.stp:8:36: error: instance #2147483648 is not defined in the file"),
        undefinedUnitFactor("UndefinedPast32Bits", "4294967296",
                            "bad.stp:8:36: error: instance #4294967296 is not defined in the file"),
        undefinedUnitFactor("UndefinedPast64Bits", "99999999999999999999",
                            "bad.stp:8:36: error: instance #99999999999999999999 is not defined in the file")),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Inputs, ReadErrors,
    ::testing::Values(
        // Structure.
        ErrorCase{"Empty", "", "bad.stp:1:1: error: the file is empty (expected 'ISO-10303-21;')"},
        ErrorCase{"NotAnExchangeFile", "hello world",
                  "bad.stp:1:1: error: expected 'ISO-10303-21;' at the start of the file, found 'hello'"},
        ErrorCase{"BinaryFile", std::string("\x7F" "ELF\x02\x01\x01\0\0", 9),
                  "bad.stp:1:1: error: unexpected control character 0x7F"},
        ErrorCase{"NoHeader", "ISO-10303-21;\nDATA;\n",
                  "bad.stp:2:1: error: expected 'HEADER;', found 'DATA'"},
        ErrorCase{"NoFileSchema", header(""),
                  "bad.stp:5:1: error: the HEADER section has no FILE_SCHEMA"},
        ErrorCase{"FileSchemaNotAList", header("FILE_SCHEMA('P21_VALUES');\n"),
                  "bad.stp:5:13: error: FILE_SCHEMA expects a list of schema names"},
        ErrorCase{"UnknownSchema", header("FILE_SCHEMA(('NO_SUCH_SCHEMA { 1 2 }'));\n"),
                  "bad.stp:5:14: error: unknown schema 'NO_SUCH_SCHEMA' (not a schema of the session)"},
        ErrorCase{"HeaderNotClosed", header("FILE_SCHEMA(('P21_VALUES'));\n").substr(0, 118),
                  "bad.stp:6:1: error: the file ends inside the HEADER section"},
        afterHeader("NoData", "END-ISO-10303-21;\n", "bad.stp:7:1: error: the file has no DATA section"),
        afterHeader("TruncatedInRecord", "DATA;\n#1=POINT('p',(0.,",
                    "bad.stp:8:18: error: expected a parameter, found end of file"),
        afterHeader("TruncatedAfterRecord", "DATA;\n#1=POINT('p',(0.));\n",
                    "bad.stp:9:1: error: the file ends inside a DATA section"),
        afterHeader("NoEnd", "DATA;\nENDSEC;\n",
                    "bad.stp:9:1: error: the file ends before 'END-ISO-10303-21;'"),
        afterHeader("UnknownSection", "DATUM;\n",
                    "bad.stp:7:1: error: expected DATA, ANCHOR, REFERENCE or END-ISO-10303-21, found 'DATUM'"),
        afterHeader("AnchorNotClosed", "ANCHOR;\n<a> = #1;\n",
                    "bad.stp:7:1: error: the ANCHOR section is not closed with ENDSEC"),
        // Syntax.
        inData("MissingSemicolon", "#1=POINT('p',(0.))\n",
               "bad.stp:9:1: error: expected ';' at the end of the record, found 'ENDSEC'"),
        inData("NotARecord", "POINT('p',(0.));\n",
               "bad.stp:8:1: error: expected an instance (#number = ...) or ENDSEC, found 'POINT'"),
        inData("UnclosedString", "#1=POINT('p,(0.));\n", "bad.stp:8:10: error: string is not closed"),
        inData("UnclosedComment", "#1=POINT('p',(0.)); /* ...\n", "bad.stp:8:21: error: comment is not closed"),
        inData("UnclosedUcs2", "#1=POINT('\\X2\\00E9',(0.));\n",
               "bad.stp:8:11: error: \\X2\\ directive is not closed with \\X0\\"),
        inData("OddHexDigits", "#1=POINT('\\X2\\00E\\X0\\',(0.));\n",
               "bad.stp:8:11: error: \\X2\\ directive needs groups of 4 hex digits"),
        // A backslash that begins no directive is read as written (with a
        // warning); a directive of a code page that does not exist is not.
        inData("UnknownCodePage", "#1=POINT('a\\PZ\\b',(0.));\n",
               "bad.stp:8:12: error: unknown code page directive \\PZ\\"),
        ErrorCase{"NestedTooDeep", wrapRecords(deeplyNested(64)),
                  "bad.stp:8:94: error: aggregates are nested more than 64 levels deep"},
        // Mapping onto the schema.
        inData("UnknownEntity", "#1=WIDGET(1);\n",
               "bad.stp:8:4: error: unknown entity 'WIDGET' in schema 'p21_values'"),
        inData("CarriageReturnsEndLines", "\r\r#1=WIDGET(1);\n",
               "bad.stp:10:4: error: unknown entity 'WIDGET' in schema 'p21_values'"),
        inData("UserDefinedEntity", "#1=!WIDGET(1);\n",
               "bad.stp:8:4: error: unknown entity '!WIDGET' in schema 'p21_values'"),
        inData("AbstractEntity", "#1=ITEM('i');\n",
               "bad.stp:8:4: error: entity 'ITEM' is abstract and cannot be instantiated on its own"),
        inData("TooFewAttributes", "#1=POINT('p');\n",
               "bad.stp:8:4: error: entity 'POINT' takes 2 attributes, found 1"),
        inData("TooManyAttributes", "#1=POINT('p',(0.),3);\n",
               "bad.stp:8:4: error: entity 'POINT' takes 2 attributes, found 3"),
        inData("WrongKind", "#1=POINT(5,(0.));\n",
               "bad.stp:8:10: error: attribute 'name' of 'POINT' expects a string, found 5"),
        inData("WrongMemberKind", "#1=POINT('p',(0.,'x'));\n",
               "bad.stp:8:18: error: member 2 of attribute 'coordinates' of 'POINT' expects a real, found 'x'"),
        inData("AggregateForScalar", "#1=POINT((1),(0.));\n",
               "bad.stp:8:10: error: attribute 'name' of 'POINT' expects a string, found an aggregate"),
        inData("StarForAMember", "#1=POINT('p',(0.,*));\n",
               "bad.stp:8:18: error: member 2 of attribute 'coordinates' of 'POINT' cannot be '*'"),
        inData("UnsetMember", "#1=POINT('p',(0.,$));\n",
               "bad.stp:8:18: error: member 2 of attribute 'coordinates' of 'POINT' cannot be unset ('$')"),
        inData("UnknownEnumerationItem", "#1=SAMPLE($,$,$,$,$,$,$,.PURPLE.,$,$,$,$,$,$);\n",
               "bad.stp:8:25: error: attribute 'c' of 'SAMPLE': .PURPLE. is not an item of 'COLOUR'"),
        inData("BooleanGivenUnknown", "#1=SAMPLE($,$,$,$,$,.U.,$,$,$,$,$,$,$,$);\n",
               "bad.stp:8:21: error: attribute 'f' of 'SAMPLE' expects a boolean (.T. or .F.), found .U."),
        inData("SelectWithoutTypeName", "#1=SAMPLE($,$,$,$,$,$,$,$,1.5,$,$,$,$,$);\n",
               "bad.stp:8:27: error: attribute 'm' of 'SAMPLE' expects a value of select 'MEASURE_VALUE' "
               "(a reference or a typed value), found 1.5"),
        inData("SelectWrongTypeName", "#1=SAMPLE($,$,$,$,$,$,$,$,WEIGHT(1.),$,$,$,$,$);\n",
               "bad.stp:8:27: error: attribute 'm' of 'SAMPLE': 'WEIGHT' is not a member type of select "
               "'MEASURE_VALUE'"),
        inData("SelectTypedWrongKind", "#1=SAMPLE($,$,$,$,$,$,$,$,COUNT_MEASURE(1.5),$,$,$,$,$);\n",
               "bad.stp:8:41: error: attribute 'm' of 'SAMPLE' expects an integer, found 1.5"),
        inData("IntegerTooLarge", "#1=SAMPLE(99999999999999999999,$,$,$,$,$,$,$,$,$,$,$,$,$);\n",
               "bad.stp:8:11: error: integer 99999999999999999999 does not fit in 64 bits"),
        inData("SetRepeatsAMemberOfTheWrongKind", "#1=SAMPLE($,$,$,$,$,$,$,$,$,$,$,('a','a',3),$,$);\n",
               "bad.stp:8:42: error: member 3 of attribute 'tags' of 'SAMPLE' expects a string, found 3"),
        // References.
        inData("UndefinedReference", "#1=LINE('l',#2,#9);\n#2=POINT('p',(0.));\n",
               "bad.stp:8:16: error: instance #9 is not defined in the file"),
        inData("ReferenceOfWrongType", "#1=POINT('p',(0.));\n#2=LINE('m',#1,#2);\n",
               "bad.stp:9:16: error: attribute 'end_point' of 'LINE' expects a reference to 'POINT', "
               "found #2 (LINE)"),
        inData("ForwardReferenceOfWrongType", "#1=LINE('l',#2,#2);\n#2=UNIT_CIRCLE('u',*);\n",
               "bad.stp:8:13: error: attribute 'start_point' of 'LINE' expects a reference to 'POINT', "
               "found #2 (UNIT_CIRCLE)"),
        inData("ReferenceInSelectOfWrongType", "#1=SAMPLE($,$,$,$,$,$,$,$,$,#2,$,$,$,$);\n#2=SAMPLE($,$,$,$,$,$,$,$,$,$,$,$,$,$);\n",
               "bad.stp:8:29: error: attribute 'x' of 'SAMPLE' expects a value of select 'ITEM_SELECT', "
               "found #2 (SAMPLE)"),
        // Forward references inside an aggregate, converted once every instance exists.
        inData("ForwardMemberUndefined", "#1=SAMPLE($,$,$,$,$,$,$,$,$,$,$,$,(#2,$,#9),$);\n#2=POINT('p',(0.));\n",
               "bad.stp:8:41: error: instance #9 is not defined in the file"),
        inData("ForwardMemberOfWrongType",
               "#1=SAMPLE($,$,$,$,$,$,$,$,$,$,$,$,($,#3,#2),$);\n#2=LINE('l',#3,#3);\n#3=POINT('p',(0.));\n",
               "bad.stp:8:41: error: member 3 of attribute 'slots' of 'SAMPLE' expects a reference to "
               "'POINT', found #2 (LINE)"),
        inData("WrongMemberBesideForwardReference",
               "#1=SAMPLE($,$,$,$,$,$,$,$,$,$,$,$,(#2,5,$),$);\n#2=POINT('p',(0.));\n",
               "bad.stp:8:39: error: member 2 of attribute 'slots' of 'SAMPLE' expects a reference to "
               "'POINT', found 5"),
        inData("DuplicateInstance", "#1=POINT('p',(0.));\n#1=POINT('q',(0.));\n",
               "bad.stp:9:1: error: instance #1 is defined twice"),
        // The first error in the file is the one reported, though a later
        // record's syntax is found wrong before an earlier record is stored.
        inData("FirstErrorInFileOrder",
               "#1=POINT('p',(0.));\n#2=POINT(5,(0.));\n#3=POINT('q',(1.));\n#4=POINT('r',(0.)\n",
               "bad.stp:9:10: error: attribute 'name' of 'POINT' expects a string, found 5"),
        // Complex instances.
        inData("ComplexLacksPart", "#1=(CIRCLE(2.5)COLOURED(.RED.));\n",
               "bad.stp:8:4: error: complex instance lacks the partial record 'SHAPE'"),
        inData("ComplexPartCount", "#1=(CIRCLE()COLOURED(.RED.)SHAPE('s'));\n",
               "bad.stp:8:5: error: partial record 'CIRCLE' takes 1 attribute, found 0"),
        inData("ComplexPartTwice", "#1=(CIRCLE(1.)CIRCLE(1.)SHAPE('s'));\n",
               "bad.stp:8:15: error: partial record 'CIRCLE' is given twice"),
        inData("ComplexUnknownPart", "#1=(CIRCLE(1.)SHAPE('s')SQUARE(1.));\n",
               "bad.stp:8:25: error: unknown entity 'SQUARE' in schema 'p21_values'"),
        inData("ComplexPartValueKind", "#1=(CIRCLE('r')SHAPE('s'));\n",
               "bad.stp:8:12: error: attribute 'radius' of 'CIRCLE' expects a real, found 'r'")),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// The counterpart of NestedTooDeep, which uses a depth of 64: a bound that was off by one would
// refuse the depth of 63 here.
TEST(ReadLimits, NestingJustInsideTheBoundIsRead) {
  // A plain TEST has no fixture to start a session for it, so it starts its own and does not
  // depend on which suite ran before.
  startSessionIn("values");
  // A depth of 2 also suits the attribute's declared type, so this file must give a model and not
  // merely get through the parser.
  const ReadOutcome outcome = readExchangeFile(*currentSession(), wrapRecords(deeplyNested(2)), "ok.stp");
  EXPECT_NE(outcome.model, 0) << outcome.error;
  // 63 levels inside the record's own list parse; the GENERIC-free domain
  // then refuses the shape, which shows the parser let it through.
  const ReadOutcome deep = readExchangeFile(*currentSession(), wrapRecords(deeplyNested(63)), "deep.stp");
  // Looks for part of the message and not for a successful read, because 63 levels plus the
  // record's own list make exactly the 64 that the parser permits, while a refusal for another
  // reason is acceptable here.
  EXPECT_EQ(deep.error.find("nested more than"), std::string::npos) << deep.error;
}

}  // namespace
}  // namespace rt::p21
