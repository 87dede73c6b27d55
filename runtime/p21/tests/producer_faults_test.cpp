// Files as programs write them: faults that lose no information are read
// with a warning at their place (and refused under strict reading); the
// header's three records are checked.
#include <gtest/gtest.h>

#include "runtime/p21/header.h"
#include "runtime/p21/reader.h"
#include "runtime/p21/record.h"
#include "runtime/p21/tests/p21_test_support.h"

namespace rt::p21 {
namespace {

using namespace rt::p21::testing;

// Reads exchange files with small faults and checks what is reported and what is kept. A fault
// case is read twice: default options must give a model with the listed warnings and records, then
// strict reading must give the same lines as errors and no model. A header case is read once and
// must be refused with its exact message. Tests of a suite share the session started before the
// first of them and reach it through currentSession(). The last test calls readHeader directly to
// look at the decoded fields.
struct FaultCase {
  // Becomes the last part of the test's name, so it is made of letters and digits and must differ
  // from the other names in its suite.
  const char* name;
  std::string text;
  std::string warnings;  // the warnings' lines, '\n' after each
  std::string records;   // the DATA records the model is written as
};

std::string withHeader(const std::string& header, const std::string& data) {
  return "ISO-10303-21;\nHEADER;\n" + header + "ENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

const std::string kDescription = "FILE_DESCRIPTION(('d'),'2;1');\n";
const std::string kName = "FILE_NAME('n','2026-01-01T00:00:00',('a'),('o'),'p','s','');\n";
const std::string kSchema = "FILE_SCHEMA(('P21_VALUES'));\n";
const std::string kPoint = "#1=POINT('p',(0.));\n";

// Puts "bad.stp:" before each line, so that the cases can leave the file name out: "1:1: warning:
// x\n" becomes "bad.stp:1:1: warning: x\n". A '\n' must end the last line too, because the loop
// moves on by stepping past the one it finds.
std::string allFromLine(const std::string& lines) {
  std::string out;
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find('\n', at);
    out += "bad.stp:" + lines.substr(at, end - at + 1);
    at = end + 1;
  }
  return out;
}

class ProducerFaults : public ::testing::TestWithParam<FaultCase> {
protected:
  static void SetUpTestSuite() { startSessionIn("values"); }
};

TEST_P(ProducerFaults, ReadWithAWarningAndRefusedWhenStrict) {
  const FaultCase& c = GetParam();
  Session& session = *currentSession();
  const ReadOutcome outcome = readExchangeFile(session, c.text, "bad.stp", ReadOptions{});
  ASSERT_NE(outcome.model, 0) << outcome.error;
  std::string warnings;
  for (const support::Diagnostic& w : outcome.warnings) warnings += w.format() + "\n";
  // Joined in the order given, so a missing, extra or misplaced warning fails as surely as a wrong
  // text.
  EXPECT_EQ(warnings, allFromLine(c.warnings));
  EXPECT_EQ(dataRecordsOf(session, outcome.model), c.records);
  // The model has to go before the strict read: both reads use "bad.stp", and the last check would
  // otherwise find the model of this first read under the name "bad".
  session.deleteModel(outcome.model);

  ReadOptions strict;
  strict.strict = true;
  const ReadOutcome refused = readExchangeFile(session, c.text, "bad.stp", strict);
  EXPECT_EQ(refused.model, 0);
  std::string errors = allFromLine(c.warnings);
  // Replaces the 11 characters of ": warning: " in each line. The search can go on from the same
  // position because the text put there does not contain the text searched for.
  for (std::size_t at = errors.find(": warning: "); at != std::string::npos; at = errors.find(": warning: ", at))
    errors.replace(at, 11, ": error: ");
  // The message has '\n' between its lines but none at its end. A strict read must name all the
  // faults a case lists: for SetRepeatsAMember both repeated members, at columns 66 and 70, not
  // just the first.
  EXPECT_EQ(refused.error + "\n", errors);
  EXPECT_EQ(session.findModel("bad"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProducerFaults,
    ::testing::Values(
        FaultCase{"ByteOrderMark", "\xEF\xBB\xBF" + wrapRecords(kPoint),
                  "1:1: warning: the file begins with a UTF-8 byte-order mark, which is skipped\n",
                  "#1=POINT('p',(0.));\n"},
        FaultCase{"StarForAnExplicitAttribute", wrapRecords("#1=(CIRCLE(2.)SHAPE(*));\n"),
                  "8:21: warning: attribute 'id' of 'SHAPE' is not derived; '*' is read as unset\n",
                  "#1=CIRCLE($,2.);\n"},
        FaultCase{"SetRepeatsAMember", wrapRecords("#1=SAMPLE(1,2.,3,'s',\"0F\",.T.,.U.,.RED.,LABEL('m'),$,(),"
                                                   "('a','b','a','b','c'),($,$,$),$);\n"),
                  "8:66: warning: member 3 of attribute 'tags' of 'SAMPLE' repeats a member of the set; it is "
                  "kept once\n"
                  "8:70: warning: member 4 of attribute 'tags' of 'SAMPLE' repeats a member of the set; it is "
                  "kept once\n",
                  "#1=SAMPLE(1,2.,3,'s',\"0F\",.T.,.U.,.RED.,LABEL('m'),$,(),('a','b','c'),($,$,$),$);\n"},
        FaultCase{"UnknownStringDirective", wrapRecords("#1=POINT('C:\\Users\\me',(0.));\n"),
                  "8:13: warning: unknown string directive '\\U' is kept as written\n",
                  "#1=POINT('C:\\\\Users\\\\me',(0.));\n"},
        FaultCase{"X0ThatClosesNothing", wrapRecords("#1=POINT('a\\X0\\b',(0.));\n"),
                  "8:12: warning: \\X0\\ without an opening \\X2\\ or \\X4\\ is kept as written\n",
                  "#1=POINT('a\\\\X0\\\\b',(0.));\n"},
        FaultCase{"ValueWhereStarIsRequired", wrapRecords("#1=UNIT_CIRCLE('u',1.5);\n"),
                  "8:20: warning: attribute 'radius' of 'UNIT_CIRCLE' is derived and takes '*'; the value given "
                  "is not read\n",
                  "#1=UNIT_CIRCLE('u',*);\n"},
        FaultCase{"UnsetRequiredAttribute", wrapRecords("#1=POINT($,(0.));\n"),
                  "8:10: warning: attribute 'name' of 'POINT' is not optional; '$' is read as unset\n",
                  "#1=POINT($,(0.));\n"},
        FaultCase{"UnsetHeaderField",
                  withHeader(kDescription + "FILE_NAME('n',$,('a'),$,'p','s','');\n" + kSchema, kPoint),
                  "4:15: warning: FILE_NAME's time stamp is unset ('$'); it is read as empty\n"
                  "4:23: warning: FILE_NAME's organization is unset ('$'); it is read as empty\n",
                  "#1=POINT('p',(0.));\n"},
        FaultCase{"HeaderStringBytesNotUtf8",
                  withHeader("FILE_DESCRIPTION(('caf\xE9'),'2;1');\n" + kName + kSchema, kPoint),
                  "3:23: warning: byte 0xE9 is not UTF-8 (a sequence cut short) and is read as ISO 8859-1\n",
                  "#1=POINT('p',(0.));\n"},
        FaultCase{"SeveralExchangeStructures", wrapRecords(kPoint) + "\n" + wrapRecords("#1=POINT('q',(1.));\n"),
                  "12:1: warning: another exchange structure begins here; only the first is read\n",
                  "#1=POINT('p',(0.));\n"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The header's records: presence, order, number and kind of parameters.
struct HeaderCase {
  const char* name;
  std::string header;
  // The full message, with "bad.stp:" written out and no '\n' at its end, unlike the warnings of a
  // FaultCase.
  const char* error;
};

class HeaderErrors : public ::testing::TestWithParam<HeaderCase> {
protected:
  static void SetUpTestSuite() { startSessionIn("values"); }
};

TEST_P(HeaderErrors, RefusedAtTheFault) {
  const HeaderCase& c = GetParam();
  // The one instance, kPoint, is well formed, which leaves the header as the cause of the refusal.
  const ReadOutcome outcome = readExchangeFile(*currentSession(), withHeader(c.header, kPoint), "bad.stp");
  EXPECT_EQ(outcome.model, 0);
  EXPECT_EQ(outcome.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderErrors,
    ::testing::Values(
        HeaderCase{"NoFileName", kDescription + kSchema,
                   "bad.stp:4:1: error: 'FILE_SCHEMA' comes before FILE_NAME: a header begins with "
                   "FILE_DESCRIPTION, FILE_NAME and FILE_SCHEMA, in that order"},
        HeaderCase{"NoFileDescription", kName + kSchema,
                   "bad.stp:3:1: error: 'FILE_NAME' comes before FILE_DESCRIPTION: a header begins with "
                   "FILE_DESCRIPTION, FILE_NAME and FILE_SCHEMA, in that order"},
        HeaderCase{"OutOfOrder", kName + kDescription + kSchema,
                   "bad.stp:3:1: error: 'FILE_NAME' comes before FILE_DESCRIPTION: a header begins with "
                   "FILE_DESCRIPTION, FILE_NAME and FILE_SCHEMA, in that order"},
        HeaderCase{"NoFileSchema", kDescription + kName,
                   "bad.stp:5:1: error: the HEADER section has no FILE_SCHEMA"},
        HeaderCase{"OtherRecordFirst", "FILE_POPULATION('P21_VALUES','',());\n" + kDescription + kName + kSchema,
                   "bad.stp:3:1: error: 'FILE_POPULATION' comes before FILE_DESCRIPTION: a header begins with "
                   "FILE_DESCRIPTION, FILE_NAME and FILE_SCHEMA, in that order"},
        HeaderCase{"FileNameWithFiveParameters", kDescription + "FILE_NAME('n','t',('a'),('o'),'p');\n" + kSchema,
                   "bad.stp:4:1: error: FILE_NAME takes 7 parameters, found 5"},
        HeaderCase{"DescriptionWithOneParameter", "FILE_DESCRIPTION(('d'));\n" + kName + kSchema,
                   "bad.stp:3:1: error: FILE_DESCRIPTION takes 2 parameters, found 1"},
        HeaderCase{"AuthorNotAList", kDescription + "FILE_NAME('n','t','a',('o'),'p','s','');\n" + kSchema,
                   "bad.stp:4:19: error: FILE_NAME's author expects a list of strings, found a string"},
        HeaderCase{"NumberForAString", kDescription + "FILE_NAME('n',2026,('a'),('o'),'p','s','');\n" + kSchema,
                   "bad.stp:4:15: error: FILE_NAME's time stamp expects a string, found an integer"},
        HeaderCase{"NumberInTheDescription", "FILE_DESCRIPTION(('d',1),'2;1');\n" + kName + kSchema,
                   "bad.stp:3:23: error: FILE_DESCRIPTION's description expects a list of strings, found an "
                   "integer in it"},
        HeaderCase{"FileNameTwice", kDescription + kName + kName + kSchema,
                   "bad.stp:5:1: error: FILE_NAME is given twice"},
        HeaderCase{"BadDirectiveInAHeaderString",
                   kDescription + "FILE_NAME('n\\X2\\00E','t',('a'),('o'),'p','s','');\n" + kSchema,
                   "bad.stp:4:13: error: \\X2\\ directive needs groups of 4 hex digits"}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// Header strings are decoded as DATA strings are.
TEST(HeaderFields, StringsAreDecoded) {
  startSessionIn("values");
  const std::string text =
      withHeader("FILE_DESCRIPTION(('Caf\\X2\\00E9\\X0\\','it''s'),'2;1');\n"
                 "FILE_NAME('\\S\\dtude','2026-01-01T00:00:00',('A. \\X\\C9crit'),('O'),'p','s','auth');\n" +
                     kSchema,
                 kPoint);
  Lexer lexer(text);
  // The parser works on the same lexer that readHeader is given, so both move through one stream
  // of tokens, beginning at 'ISO-10303-21;'.
  RecordParser parser(lexer);
  HeaderInfo header;
  OffsetDiagnostic error;
  ASSERT_TRUE(readHeader(lexer, parser, header, error)) << error.message;
  EXPECT_EQ(header.description, (std::vector<std::string>{"Caf\xC3\xA9", "it's"}));
  EXPECT_EQ(header.implementationLevel, "2;1");
  EXPECT_EQ(header.name, "\xC3\xA4tude");
  // The literal is split because 'c' is a hex digit and would otherwise be taken into the \x89
  // escape.
  EXPECT_EQ(header.author, std::vector<std::string>{"A. \xC3\x89" "crit"});
  EXPECT_EQ(header.authorization, "auth");
  EXPECT_EQ(header.schemaNames, std::vector<std::string>{"P21_VALUES"});
}

}  // namespace
}  // namespace rt::p21
