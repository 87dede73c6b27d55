// Every value form of the exchange-file format: what the reader makes of
// it, shown by what the writer writes back, and the sections and layouts
// of editions 1 to 3.
#include <gtest/gtest.h>

#include <set>

#include "contract/sdai.h"
#include "runtime/p21/reader.h"
#include "runtime/p21/tests/p21_test_support.h"

namespace rt::p21 {
namespace {

using namespace rt::p21::testing;

// The session is opened once for a whole suite, and again for each of the parameterized suites
// that derive from this fixture. roundTrip() does not delete the models it reads, so they pile up
// in the shared session; a test that expects an exact model name needs a file name that no other
// test of its suite uses.
class ReadValues : public ::testing::Test {
protected:
  static void SetUpTestSuite() { startSessionIn("values"); }
  Session& session() { return *currentSession(); }

  // Reads `text`; the model's DATA records, or the error.
  std::string roundTrip(const std::string& text) {
    // A refusal comes back as the reader's message in place of the records, so a failed comparison
    // prints why the file was not read.
    const ReadOutcome outcome = readExchangeFile(session(), text, "values.stp");
    if (outcome.model == 0) return outcome.error;
    return dataRecordsOf(session(), outcome.model);
  }
};

// SAMPLE's attributes, in order: i r n s b f l c m x nested tags slots v.
std::string sample(int attribute, const std::string& value) {
  // One of the fourteen slots gets the value and the others stay unset, so a case turns on a
  // single attribute. For example, attribute 1 with the value 2. gives #20=SAMPLE($,2.,$,...) with
  // twelve unset slots after the value.
  std::string record = "#20=SAMPLE(";
  for (int k = 0; k < 14; ++k) {
    if (k) record += ',';
    record += k == attribute ? value : "$";
  }
  return record + ");\n";
}

// The attribute is the zero-based slot handed to sample(). The name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct ValueCase {
  const char* name;
  int attribute;
  const char* input;
  const char* written;
};

// WithParamInterface is used instead of TestWithParam because ReadValues already derives from
// ::testing::Test; a second Test base would be ambiguous.
class ValueForms : public ReadValues, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueForms, ReadAndWrittenBack) {
  const ValueCase& c = GetParam();
  const std::string text = wrapRecords("#10=POINT('p',(0.));\n" + sample(c.attribute, c.input));
  // The writer numbers records by their position, so POINT goes from #10 to #1 and SAMPLE from #20
  // to #2. The replace() swaps the three characters of #20 in the expected text, and a case whose
  // input refers to #10 must expect #1.
  EXPECT_EQ(roundTrip(text), "#1=POINT('p',(0.));\n" + sample(c.attribute, c.written).replace(0, 3, "#2"));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ValueForms,
    ::testing::Values(
        ValueCase{"Integer", 0, "-7", "-7"},
        ValueCase{"IntegerWithPlus", 0, "+42", "42"},
        ValueCase{"RealFromInteger", 1, "2", "2."},
        ValueCase{"RealExponent", 1, "1.5E-3", "0.0015"},
        ValueCase{"RealNegativeZero", 1, "-0.0", "-0."},
        ValueCase{"RealLarge", 1, "1.E+20", "1.E+20"},
        ValueCase{"RealLowerCaseExponent", 1, "2.5e2", "250."},
        ValueCase{"NumberKeepsInteger", 2, "3", "3"},
        ValueCase{"NumberKeepsReal", 2, "3.0", "3."},
        ValueCase{"StringApostrophe", 3, "'it''s'", "'it''s'"},
        ValueCase{"StringBackslash", 3, "'a\\\\b'", "'a\\\\b'"},
        ValueCase{"StringUpperHalf", 3, "'\\S\\D'", "'\\X2\\00C4\\X0\\'"},
        ValueCase{"StringApostropheAfterS", 3, "'\\S\\''", "'\\X2\\00A7\\X0\\'"},
        ValueCase{"StringCodePage", 3, "'\\PB\\\\S\\9'", "'\\X2\\0161\\X0\\'"},
        ValueCase{"StringEightBit", 3, "'\\X\\E9'", "'\\X2\\00E9\\X0\\'"},
        ValueCase{"StringUcs2", 3, "'\\X2\\00E920AC\\X0\\'", "'\\X2\\00E920AC\\X0\\'"},
        ValueCase{"StringUcs4", 3, "'\\X4\\0001F600\\X0\\'", "'\\X4\\0001F600\\X0\\'"},
        ValueCase{"StringRawUtf8", 3, "'caf\xC3\xA9'", "'caf\\X2\\00E9\\X0\\'"},
        ValueCase{"StringEmpty", 3, "''", "''"},
        ValueCase{"Binary", 4, "\"1ABC\"", "\"1ABC\""},
        ValueCase{"BinaryEmpty", 4, "\"0\"", "\"0\""},
        ValueCase{"BooleanTrue", 5, ".T.", ".T."},
        ValueCase{"BooleanFalse", 5, ".F.", ".F."},
        ValueCase{"LogicalUnknown", 6, ".U.", ".U."},
        ValueCase{"Enumeration", 7, ".GREEN.", ".GREEN."},
        ValueCase{"EnumerationLowerCase", 7, ".blue.", ".BLUE."},
        ValueCase{"SelectTypedReal", 8, "LENGTH_MEASURE(1)", "LENGTH_MEASURE(1.)"},
        ValueCase{"SelectTypedInteger", 8, "COUNT_MEASURE(4)", "COUNT_MEASURE(4)"},
        ValueCase{"SelectTypedLowerCase", 8, "label('m')", "LABEL('m')"},
        ValueCase{"SelectEntity", 9, "#10", "#1"},
        ValueCase{"SelectNestedSelect", 9, "LENGTH_MEASURE(2.5)", "LENGTH_MEASURE(2.5)"},
        ValueCase{"NestedAggregates", 10, "((1,2),(),(3))", "((1,2),(),(3))"},
        ValueCase{"EmptyAggregate", 10, "()", "()"},
        ValueCase{"SetKeepsOrder", 11, "('b','a')", "('b','a')"},
        ValueCase{"ArrayOfReferences", 12, "(#10,#10,#10)", "(#1,#1,#1)"},
        ValueCase{"ArrayOfOptionalWithGaps", 12, "($,#10,$)", "($,#1,$)"},
        ValueCase{"ArrayOfOptionalAllUnset", 12, "($,$,$)", "($,$,$)"},
        ValueCase{"TypedAggregate", 13, "LABEL_LIST(('x','y'))", "LABEL_LIST(('x','y'))"},
        ValueCase{"TypedEnumeration", 13, "COLOUR(.RED.)", "COLOUR(.RED.)"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// Unlike ValueCase, the input here is the whole body of the DATA section, and written is the whole
// expected output, numbering included.
struct RecordCase {
  const char* name;
  const char* input;
  const char* written;
};

class RecordForms : public ReadValues, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordForms, ReadAndWrittenBack) {
  EXPECT_EQ(roundTrip(wrapRecords(GetParam().input)), GetParam().written);
}

// Numbers follow the order of records in the file: #30, #12 and #7 become #1, #2 and #3, so LINE's
// references #7,#12 turn into #3,#2. The partial records of a complex instance come out in
// alphabetical order whatever their input order, and a value given for a derived attribute is
// dropped in favour of the asterisk.
INSTANTIATE_TEST_SUITE_P(
    Forms, RecordForms,
    ::testing::Values(
        RecordCase{"ComplexInstance", "#1=(CIRCLE(2.5)COLOURED(.RED.)SHAPE('s'));\n",
                   "#1=(CIRCLE(2.5)COLOURED(.RED.)SHAPE('s'));\n"},
        RecordCase{"ComplexPartsOutOfOrder", "#1=(SHAPE('s')COLOURED(.RED.)CIRCLE(2.5));\n",
                   "#1=(CIRCLE(2.5)COLOURED(.RED.)SHAPE('s'));\n"},
        RecordCase{"DerivedAttribute", "#1=UNIT_CIRCLE('u',*);\n", "#1=UNIT_CIRCLE('u',*);\n"},
        RecordCase{"DerivedAttributeGivenAValue", "#1=UNIT_CIRCLE('u',3.);\n",
                   "#1=UNIT_CIRCLE('u',*);\n"},
        RecordCase{"SpacesAndComments",
                   "#1 = POINT ( 'p' , /* x, y */ ( 1. ,\n 2. ) ) ;\n/* between */\n",
                   "#1=POINT('p',(1.,2.));\n"},
        RecordCase{"ForwardReferencesAndNumbering",
                   "#30=LINE('l',#7,#12);\n#12=POINT('b',(1.));\n#7=POINT('a',(0.));\n",
                   "#1=LINE('l',#3,#2);\n#2=POINT('b',(1.));\n#3=POINT('a',(0.));\n"},
        RecordCase{"SelfReferenceThroughSelect",
                   "#5=SAMPLE(1,1.,1,'',\"0\",.T.,.T.,.RED.,LABEL(''),#6,(),(),(#6,#6,#6),$);\n"
                   "#6=POINT('p',(0.));\n",
                   "#1=SAMPLE(1,1.,1,'',\"0\",.T.,.T.,.RED.,LABEL(''),#2,(),(),(#2,#2,#2),$);\n"
                   "#2=POINT('p',(0.));\n"},
        RecordCase{"ArrayOfOptionalReferringForward",
                   "#5=SAMPLE(1,1.,1,'',\"0\",.T.,.T.,.RED.,LABEL(''),$,(),(),(#6,$,#6),$);\n"
                   "#6=POINT('p',(0.));\n",
                   "#1=SAMPLE(1,1.,1,'',\"0\",.T.,.T.,.RED.,LABEL(''),$,(),(),(#2,$,#2),$);\n"
                   "#2=POINT('p',(0.));\n"}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST_F(ReadValues, EditionThreeSectionsAndCommentsAnywhere) {
  // The anchor string holds the text ENDSEC; and must not end its section, so skipping a section
  // has to respect strings. The signature follows the end marker and contains a control byte, so
  // what stands there must not be parsed as records.
  const std::string text =
      "/* leading */ ISO-10303-21;\n"
      "HEADER; /* c */\n"
      "FILE_DESCRIPTION(('x'),'3;1');\n"
      "FILE_NAME('t','2026-01-01T00:00:00',(''),(''),'','','');\n"
      "FILE_SCHEMA(('p21_values { 1 0 10303 999 }'));\n"
      "ENDSEC;\n"
      "ANCHOR;\n<origin> = #1;\n<text> = 'ENDSEC;';\nENDSEC;\n"
      "REFERENCE;\n#900 = <http://example.com/a.stp#x>;\nENDSEC;\n"
      "DATA(('first'),('P21_VALUES'));\n#1=LINE('l',#2,#3);\nENDSEC;\n"
      "DATA(('second'),('P21_VALUES'));\n#2=POINT('a',(0.));\n#3=POINT('b',(1.));\nENDSEC;\n"
      "END-ISO-10303-21;\n"
      "SIGNATURE;\nbinary looking \x01 stuff\nENDSEC;\n";
  // Both DATA sections go into one model with one run of numbers, and the line in the first
  // section refers to points that are defined only in the second.
  EXPECT_EQ(roundTrip(text), "#1=LINE('l',#2,#3);\n#2=POINT('a',(0.));\n#3=POINT('b',(1.));\n");
}

TEST_F(ReadValues, ModelNamesComeFromTheFileAndStayUnique) {
  const std::string text = wrapRecords("#1=POINT('p',(0.));\n");
  const ReadOutcome first = readExchangeFile(session(), text, "/some/dir/part.v2.stp");
  const ReadOutcome second = readExchangeFile(session(), text, "/some/dir/part.v2.stp");
  ASSERT_NE(first.model, 0) << first.error;
  ASSERT_NE(second.model, 0) << second.error;
  EXPECT_NE(first.model, second.model);
  // The directory and the last extension are removed, so the inner dot of part.v2 stays. The first
  // model is still in the session at the second read, which therefore gets the suffix _2.
  EXPECT_EQ(session().model(first.model)->name(), "part.v2");
  EXPECT_EQ(session().model(second.model)->name(), "part.v2_2");
  EXPECT_EQ(session().model(first.model)->schema()->name, "p21_values");
}

TEST_F(ReadValues, InverseAttributesAreFilledAfterARead) {
  // Lines refer to the point before and after its record.
  const std::string text = wrapRecords(
      "#1=LINE('before',#2,#2);\n#2=POINT('p',(0.));\n#3=LINE('after',#2,#4);\n#4=POINT('q',(1.));\n");
  const ReadOutcome outcome = readExchangeFile(session(), text, "inverse.stp");
  ASSERT_NE(outcome.model, 0) << outcome.error;
  const std::vector<SdaiInstance>& instances = session().model(outcome.model)->instances();
  // The checks below index this list by file order: 0 and 2 are the lines, 1 and 3 the points. A
  // wrong size has to stop the test before that.
  ASSERT_EQ(instances.size(), 4u);
  SdaiAggr starts = 0;
  ASSERT_EQ(sdaiGetAttrBN(instances[1], "starts", sdaiAGGR, &starts), sdaiNO_ERR);
  // The first line names #2 as both its second and third argument, yet it counts once here; the
  // other member is the line that follows the point.
  ASSERT_EQ(sdaiGetMemberCount(starts), 2);
  SdaiInteger first = 0, second = 0;
  EXPECT_EQ(sdaiGetAggrByIndex(starts, 0, sdaiINSTANCE, &first), sdaiNO_ERR);
  EXPECT_EQ(sdaiGetAggrByIndex(starts, 1, sdaiINSTANCE, &second), sdaiNO_ERR);
  // Compared as sets, so the test does not fix the order in which the inverse lists its members.
  EXPECT_EQ(std::set<SdaiInteger>({first, second}), std::set<SdaiInteger>({instances[0], instances[2]}));
  // Point #4 appears only as the last argument of a line, so its inverse is an empty aggregate and
  // the call still succeeds.
  SdaiAggr none = 0;
  ASSERT_EQ(sdaiGetAttrBN(instances[3], "starts", sdaiAGGR, &none), sdaiNO_ERR);
  EXPECT_EQ(sdaiGetMemberCount(none), 0);
}

// Both kinds of slash end the directory part. A name that is nothing but an extension is kept
// whole, because removing it would leave an empty model name; an empty file name falls back to a
// fixed one.
TEST(ModelName, FromFileName) {
  EXPECT_EQ(modelNameForFile("C:\\data\\Foot.stp"), "Foot");
  EXPECT_EQ(modelNameForFile("noext"), "noext");
  EXPECT_EQ(modelNameForFile("/x/.stp"), ".stp");
  EXPECT_EQ(modelNameForFile(""), "model");
}

}  // namespace
}  // namespace rt::p21
