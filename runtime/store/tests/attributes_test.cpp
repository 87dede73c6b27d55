// Attribute puts and gets through the contract: type checks against the
// attribute's domain, codes, names without case, out-slots left untouched.
#include <cstring>

#include "runtime/store/tests/store_fixture.h"

namespace storetest {
namespace {

// Stand-ins for instance values in the table below.
constexpr SdaiInteger kCircle = -1;
// The table is built before any instance exists, so the test swaps these numbers for live handles.
// It does so whatever the code of the row, hence no row can put a plain -1 or -2.
constexpr SdaiInteger kPart = -2;

// One row is one put on a new part. A non-null text selects the text form of the call, and a null
// text the integer form.
struct PutCase {
  const char* attr;
  SdaiPrimitiveType code;
  SdaiInteger number;  // used when text is null
  const char* text;
  SdaiErrorCode expected;
};

// The codes separate two faults: flag with sdaiBOOLEAN 2 is sdaiTY_NVLD because the value does not
// suit the code, while flag with sdaiINTEGER 1 is sdaiVT_NVLD because the code does not suit the
// attribute. An instance of the wrong entity gives sdaiVT_NVLD as well, but a handle with no
// instance behind it gives sdaiIN_NEXS.
const PutCase kPutCases[] = {
    {"name", sdaiSTRING, 0, "bolt", sdaiNO_ERR},
    {"NAME", sdaiSTRING, 0, "bolt", sdaiNO_ERR},
    {"name", sdaiINTEGER, 5, nullptr, sdaiVT_NVLD},
    {"name", sdaiINSTANCE, kCircle, nullptr, sdaiVT_NVLD},
    {"count", sdaiINTEGER, 42, nullptr, sdaiNO_ERR},
    {"count", sdaiSTRING, 0, "42", sdaiVT_NVLD},
    {"count", sdaiBOOLEAN, 1, nullptr, sdaiVT_NVLD},
    {"weight", sdaiINTEGER, 3, nullptr, sdaiNO_ERR},
    {"flag", sdaiBOOLEAN, 1, nullptr, sdaiNO_ERR},
    {"flag", sdaiBOOLEAN, 2, nullptr, sdaiTY_NVLD},
    {"flag", sdaiINTEGER, 1, nullptr, sdaiVT_NVLD},
    {"state", sdaiBOOLEAN, 0, nullptr, sdaiNO_ERR},
    {"hue", sdaiSTRING, 0, "green", sdaiNO_ERR},
    {"hue", sdaiSTRING, 0, "purple", sdaiVT_NVLD},
    {"outline", sdaiINSTANCE, kCircle, nullptr, sdaiNO_ERR},
    {"outline", sdaiINSTANCE, kPart, nullptr, sdaiVT_NVLD},
    {"outline", sdaiINSTANCE, 12345, nullptr, sdaiIN_NEXS},
    {"amount", sdaiSTRING, 0, "x", sdaiNO_ERR},        // select: as a label
    {"amount", sdaiINTEGER, 7, nullptr, sdaiNO_ERR},   // select: as a length_measure
    {"amount", sdaiINSTANCE, kCircle, nullptr, sdaiNO_ERR},
    {"amount", sdaiINSTANCE, kPart, nullptr, sdaiVT_NVLD},
    {"amount", sdaiBOOLEAN, 1, nullptr, sdaiVT_NVLD},
    {"total", sdaiINTEGER, 9, nullptr, sdaiNO_ERR},    // a defined type over INTEGER
    {"tags", sdaiAGGR, 1, nullptr, sdaiTY_NVLD},       // aggregates cannot be put
    {"tags", sdaiSTRING, 0, "a", sdaiVT_NVLD},
    {"nope", sdaiSTRING, 0, "x", sdaiAT_NDEF},
};

TEST_F(StoreTest, PutsAreCheckedAgainstTheDomain) {
  SdaiInstance circle = make("circle");
  SdaiInstance other = make("part");
  for (const PutCase& c : kPutCases) {
    // A new part for each row starts with its attributes unset, so the checks below see the effect
    // of this put alone.
    SdaiInstance p = make("part");
    SdaiErrorCode got;
    if (c.text) {
      got = sdaiPutAttrBN(p, c.attr, c.code, c.text);
    } else {
      // A row with kCircle puts the circle's handle and one with kPart the other part's; other
      // numbers go through unchanged, such as 12345.
      SdaiInteger v = c.number == kCircle ? circle : c.number == kPart ? other : c.number;
      got = sdaiPutAttrBN(p, c.attr, c.code, v);
    }
    EXPECT_EQ(got, c.expected) << c.attr << " code " << c.code;
    // An unknown attribute is left out because the part has no such value whose state could be
    // tested.
    if (c.expected != sdaiNO_ERR && c.expected != sdaiAT_NDEF) {
      EXPECT_EQ(sdaiTestAttrBN(p, c.attr), 0) << c.attr << ": a refused put changed the value";
    }
    if (c.expected == sdaiNO_ERR) { EXPECT_EQ(sdaiTestAttrBN(p, c.attr), 1) << c.attr; }
  }
}

// Puts one value of each sort on a single part and reads them back, using names in another case
// for some reads.
TEST_F(StoreTest, GetsReturnWhatWasPut) {
  SdaiInstance p = make("part");
  SdaiInstance circle = make("circle");
  ASSERT_EQ(sdaiPutAttrBN(p, "name", sdaiSTRING, "bolt"), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(p, "count", sdaiINTEGER, -42), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(p, "flag", sdaiBOOLEAN, 1), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(p, "state", sdaiBOOLEAN, 0), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(p, "hue", sdaiSTRING, "Blue"), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(p, "outline", sdaiINSTANCE, circle), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(p, "total", sdaiINTEGER, 9), sdaiNO_ERR);
  EXPECT_EQ(getText(p, "Name"), "bolt");
  // Starts as null, so the text comparison can hold only if the call filled it in.
  SdaiString viaCode10 = nullptr;
  EXPECT_EQ(sdaiGetAttrBN(p, "name", sdaiSTRING, &viaCode10), sdaiNO_ERR);
  EXPECT_STREQ(viaCode10, "bolt");
  EXPECT_EQ(getInt(p, "count", sdaiINTEGER), -42);
  EXPECT_EQ(getInt(p, "flag", sdaiBOOLEAN), 1);
  EXPECT_EQ(getInt(p, "state", sdaiBOOLEAN), 0);
  EXPECT_EQ(getText(p, "hue"), "blue");  // as the schema spells the item
  EXPECT_EQ(getInt(p, "OUTLINE", sdaiINSTANCE), circle);
  EXPECT_EQ(getInt(p, "total", sdaiINTEGER), 9);

  // A select keeps what was put through it, readable with the plain code.
  ASSERT_EQ(sdaiPutAttrBN(p, "amount", sdaiSTRING, "ten"), sdaiNO_ERR);
  EXPECT_EQ(getText(p, "amount"), "ten");
  // The later put replaces the earlier one: once the select holds the circle, reading it as text
  // yields an empty string and no longer "ten".
  ASSERT_EQ(sdaiPutAttrBN(p, "amount", sdaiINSTANCE, circle), sdaiNO_ERR);
  EXPECT_EQ(getInt(p, "amount", sdaiINSTANCE), circle);
  EXPECT_EQ(getText(p, "amount"), "");
}

TEST_F(StoreTest, GetWithAnotherCodeLeavesTheOutSlot) {
  SdaiInstance p = make("part");
  ASSERT_EQ(sdaiPutAttrBN(p, "name", sdaiSTRING, "bolt"), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(p, "count", sdaiINTEGER, 42), sdaiNO_ERR);
  // An integer is accepted for weight, yet the table below expects reading it back with
  // sdaiINTEGER to fail: what a put accepts is wider than what a get returns.
  ASSERT_EQ(sdaiPutAttrBN(p, "weight", sdaiINTEGER, 3), sdaiNO_ERR);
  // The rows fail for different reasons: name, count and weight hold something the code does not
  // fit, flag was not put, and nope does not exist. The out-slot must survive each of them.
  struct Case {
    const char* attr;
    SdaiPrimitiveType code;
  } intCases[] = {{"name", sdaiINTEGER}, {"name", sdaiINSTANCE}, {"name", sdaiAGGR},
                  {"count", sdaiINSTANCE}, {"count", sdaiBOOLEAN}, {"weight", sdaiINTEGER},
                  {"flag", sdaiBOOLEAN},   {"nope", sdaiINTEGER},  {"count", sdaiSTRING}};
  for (const Case& c : intCases) {
    // 77 differs from the numbers put above, so a stray write would show.
    SdaiInteger out = 77;
    EXPECT_NE(sdaiGetAttrBN(p, c.attr, c.code, &out), sdaiNO_ERR) << c.attr;
    EXPECT_EQ(out, 77) << c.attr << " code " << c.code;
  }
  const char* sentinel = "untouched";
  for (const char* attr : {"count", "flag", "nope"}) {
    SdaiString out = sentinel;
    EXPECT_NE(sdaiGetAttrBN(p, attr, sdaiSTRING_POINTER, &out), sdaiNO_ERR) << attr;
    // Compares the pointers and not the characters, so even an equal text at another address would
    // fail.
    EXPECT_EQ(out, sentinel) << attr;
  }
  SdaiString out = sentinel;
  // An unset attribute is reported as unset even when the code would not suit it either.
  EXPECT_EQ(sdaiGetAttrBN(p, "flag", sdaiSTRING, &out), sdaiAT_NSET);
}

TEST_F(StoreTest, TextsStayValidAfterLaterPuts) {
  SdaiInstance p = make("part");
  ASSERT_EQ(sdaiPutAttrBN(p, "name", sdaiSTRING, "first"), sdaiNO_ERR);
  // Points at text the store handed out. It must stay readable after the attribute gets another
  // value and after many further puts.
  SdaiString first = nullptr;
  ASSERT_EQ(sdaiGetAttrBN(p, "name", sdaiSTRING_POINTER, &first), sdaiNO_ERR);
  // A buffer the test can change after the put, which would show up in the last check if the store
  // had kept the caller's pointer.
  std::string caller = "second";
  ASSERT_EQ(sdaiPutAttrBN(p, "name", sdaiSTRING, caller.c_str()), sdaiNO_ERR);
  caller[0] = 'X';  // puts copy the text
  for (int i = 0; i < 20000; ++i)  // enough to fill further text blocks
    ASSERT_EQ(sdaiPutAttrBN(make("part"), "name", sdaiSTRING, "filler text"), sdaiNO_ERR);
  EXPECT_STREQ(first, "first");
  EXPECT_EQ(getText(p, "name"), "second");
}

// A big_circle takes attributes from its supertypes at more than one level, while an attribute of
// an entity outside that line is reported as undefined.
TEST_F(StoreTest, InheritedAttributesAndRedeclarationsByName) {
  SdaiInstance c = make("big_circle");
  EXPECT_EQ(sdaiPutAttrBN(c, "Name", sdaiSTRING, "wheel"), sdaiNO_ERR);  // from shape
  EXPECT_EQ(sdaiPutAttrBN(c, "radius", sdaiINTEGER, 2), sdaiNO_ERR);     // from circle
  EXPECT_EQ(sdaiPutAttrBN(c, "side", sdaiINTEGER, 2), sdaiAT_NDEF);      // square's
  EXPECT_EQ(getText(c, "NAME"), "wheel");
}

}  // namespace
}  // namespace storetest
