// The model readers on text: a table of malformed inputs with the message
// each must give (file and line first), what the readers take beyond
// GLPK's (OBJSENSE, a row that shares a line), the number syntax, and a
// gzip member decoded on every target. The native test holds the readers
// against GLPK's on files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/LinearProgram.h"
#include "model/readers/gzip.h"
#include "model/readers/numbers.h"
#include "model/readers/read_model.h"

namespace {

using zsolver_readers::ModelFileFormat;

// The name "m" stands where a file name would, which is why each expected message below starts
// with "m:" and the line number.
zsolver_readers::ReadOutcome read(ModelFileFormat format,
                                  const std::string& text, LinearProgram& lp) {
  return zsolver_readers::readModelText(text, format, "m", lp);
}

const std::string kRows = "NAME A\nROWS\n N obj\n L c1\n";  // lines 1-4

TEST(ModelReaders, RefuseMalformedInputWithTheLineAndWhatIsWrong) {
  const ModelFileFormat kFree = ModelFileFormat::FreeMps;
  const ModelFileFormat kFixed = ModelFileFormat::FixedMps;
  const ModelFileFormat kLp = ModelFileFormat::CplexLp;
  const struct {
    ModelFileFormat format;
    std::string text;
    const char* message;
  } cases[] = {
      // MPS: sections.
      {kFree, "ROWS\n", "m:1: the file does not start with a NAME record"},
      {kFree, "NAME A\nFOO\n", "m:2: unknown section 'FOO'"},
      {kFree, "NAME A\nROWS\n N obj\nRHS\n", "m:4: section RHS before COLUMNS"},
      {kFree, kRows + "COLUMNS\nROWS\n", "m:6: section ROWS out of order"},
      {kFree, kRows + "COLUMNS\n x obj 1\n",
       "m:6: the file ends without ENDATA"},
      {kFree, kRows + "COLUMNS\nENDATA\n x\n", "m:7: text after ENDATA"},
      {kFree, "NAME A\n x\n", "m:2: a data record before the ROWS section"},
      {kFree, "NAME A\nOBJSENSE\n UP\n", "m:3: OBJSENSE is not MAX or MIN"},
      // MPS: rows and columns.
      {kFree, "NAME A\nROWS\n X c1\n", "m:3: row type 'X' is not N, L, G or E"},
      {kFree, kRows + " G c1\n", "m:5: row 'c1' named twice"},
      {kFree, kRows + "COLUMNS\n x obj 1 c9 2\n", "m:6: row 'c9' not found"},
      {kFree, kRows + "COLUMNS\n x c1 1\n y c1 1\n x obj 1\n",
       "m:8: column 'x' appears in two places"},
      {kFree, kRows + "COLUMNS\n x c1 1\n x obj 1 c1 2\n",
       "m:7: column 'x' has two coefficients in row 'c1'"},
      {kFree, kRows + "COLUMNS\n x obj 1\n x obj 2\n",
       "m:7: column 'x' has two objective coefficients"},
      {kFree, kRows + "COLUMNS\n x c1 1.2.3\n", "m:6: '1.2.3' is not a number"},
      {kFree, kRows + "COLUMNS\n x c1 1e400\n",
       "m:6: the number '1e400' is out of range"},
      {kFree, kRows + "COLUMNS\n x c1\n", "m:6: missing number in field 3"},
      {kFree, kRows + "COLUMNS\n m 'MARKER' 'INTEND'\n",
       "m:6: INTEND without INTORG"},
      {kFree, kRows + "COLUMNS\n m 'MARKER' 'INTXXX'\n",
       "m:6: a marker that is neither 'INTORG' nor 'INTEND'"},
      // MPS: RHS, RANGES, BOUNDS.
      {kFree, kRows + "COLUMNS\n x c1 1\nRHS\n r c1 1\n s c1 2\n",
       "m:9: a second RHS vector: only one is read"},
      {kFree, kRows + "COLUMNS\n x c1 1\nRHS\n r c1 1 c1 2\n",
       "m:8: two right-hand sides for row 'c1'"},
      {kFree, kRows + "COLUMNS\n x c1 1\nRANGES\n r c1 1\n r c1 2\n",
       "m:9: two ranges for row 'c1'"},
      {kFree, kRows + "COLUMNS\n x c1 1\nBOUNDS\n SC b x 4\n",
       "m:8: semi-continuous bound SC on column 'x': semi-continuous columns "
       "are not supported"},
      {kFree, kRows + "COLUMNS\n x c1 1\nBOUNDS\n XX b x 4\n",
       "m:8: bound type 'XX' is not one of UP, LO, FX, FR, MI, PL, BV, LI, UI"},
      {kFree, kRows + "COLUMNS\n x c1 1\nBOUNDS\n UP b zz 4\n",
       "m:8: column 'zz' not found"},
      {kFree, kRows + "COLUMNS\n x c1 1\nBOUNDS\n UP b x 4\n PL b x\n",
       "m:9: column 'x' has two upper bounds"},
      {kFree, kRows + "COLUMNS\n x c1 1\nBOUNDS\n FR b x\n LO b x 1\n",
       "m:9: column 'x' has two lower bounds"},
      {kFree, kRows + "COLUMNS\n x c1 1\nBOUNDS\n UP b x\n",
       "m:8: missing number in field 4"},
      // Fixed MPS: positions.
      {kFixed, "NAME A\nROWS\n N\tobj\n",
       "m:3: a tab character, which fixed MPS does not allow"},
      {kFixed, "NAME A\nROWS\n N  obj\n L  c1\nCOLUMNS\n    x        c1  1\n",
       "m:6: in fixed MPS, columns 13-14 must be blank"},
      {kFixed,
       "NAME A\nROWS\n N  obj\nCOLUMNS\n    x         obj                  1"
       "                                  x\n",
       "m:5: in fixed MPS, columns 62-72 must be blank"},
      // LP.
      {kLp, "x + y\n",
       "m:1: the file does not start with Minimize or Maximize"},
      {kLp, "min\n obj: x\n", "m:3: missing 'Subject To' after the objective"},
      {kLp, "min\n obj: x + y\nst\n c1: x + y >=\nEnd\n",
       "m:5: missing right-hand side in row 'c1'"},
      {kLp, "min\n x\nst\n -2 <= x + y <= 5\n",
       "m:4: row 'r.4' has a bound on the left (a ranged row): the LP format "
       "has none, write it as two rows"},
      {kLp, "min\n x\nst\n c1: x + y <= 5 <= 6\n",
       "m:4: row 'c1' has a second relation (a ranged row): the LP format has "
       "none, write it as two rows"},
      {kLp, "min\n x\nst\n c1: x + 2 >= 1\n",
       "m:4: a constant term in row 'c1' (the LP format has none here)"},
      {kLp, "min\n x\nst\n c1: x + y\n + x\n >= 1\n",
       "m:5: variable 'x' appears twice in row 'c1'"},
      {kLp, "min\n obj: 2 x 3 y\nst\n",
       "m:2: missing '+' or '-' before '3' in the objective"},
      {kLp, "min\n x\nst\n c1: x >= 1\n c1: x <= 2\n",
       "m:5: row 'c1' is defined twice"},
      {kLp, "min\n x\nst\n c1: >= 1\n", "m:4: row 'c1' has no variables"},
      {kLp, "min\n x\nst\n c1: x + >= 1\n",
       "m:4: missing variable name in row 'c1'"},
      {kLp, "min\n x\nst\n c1: x\n",
       "m:5: missing relation (<=, >= or =) in "
       "row 'c1'"},
      {kLp, "min\n x\nst\n c1: x * y >= 1\n",
       "m:4: the character '*' has no meaning here"},
      {kLp, "min\n x\nst\n c1: x >= 1e400\n",
       "m:4: the number '1e400' is out of range"},
      {kLp, "min\n x\nst\n c1: x >= 1\nbounds\n x 5\n",
       "m:6: missing relation after 'x' in Bounds"},
      {kLp, "min\n x\nst\n c1: x >= 1\nbounds\n 4 >= x\n",
       "m:6: a bound written before its variable needs '<=' after it"},
      {kLp, "min\n x\nst\n c1: x >= 1\nbounds\n x <= y\n",
       "m:6: missing bound value"},
      {kLp, "min\n x\nst\n c1: x >= 1\ngeneral\n x\nbounds\n x <= 1\n",
       "m:7: a Bounds section after the integer sections"},
      {kLp, "min\n x\nst\n c1: x >= 1\nsemi-continuous\n x\n",
       "m:5: semi-continuous variables are not supported"},
      {kLp, "min\n x\nst\n c1: x >= 1\nend\n x\n", "m:6: text after End"},
  };
  for (const auto& c : cases) {
    // A fresh model for each case, so nothing left by an earlier text can affect the next.
    LinearProgram lp;
    const auto outcome = read(c.format, c.text, lp);
    EXPECT_FALSE(outcome.ok) << c.text;
    // The offending text is added to the failure, since many cases share a format and differ in a
    // single record.
    EXPECT_EQ(outcome.message, c.message) << c.text;
  }
}

// What the readers take that GLPK's refuse: an OBJSENSE section, blank
// lines in MPS, a comment or a second row after a right-hand side, an
// empty objective; and an .mps name read in either layout.
TEST(ModelReaders, ReadWhatGlpkRefusesWhereTheMeaningIsPlain) {
  // One model serves all the reads in this test, so each read has to replace what is there. If
  // rows were appended, the second pass of the loop would find {4, 4} as upper bounds and not {4}.
  LinearProgram lp;
  // The sense may stand on a record of its own below the section name or on the same line, and
  // both the short and the long word must be understood.
  for (const char* sense : {"OBJSENSE\n    MAX\n", "OBJSENSE MAXIMIZE\n"}) {
    const std::string text = std::string("NAME A\n") + sense +
                             "ROWS\n N obj\n\n L c1\nCOLUMNS\n x obj 2 c1 "
                             "1\nRHS\n rhs c1 4\nENDATA\n";
    ASSERT_TRUE(read(ModelFileFormat::FreeMps, text, lp).ok) << sense;
    EXPECT_EQ(lp.sense, ModelSense::Maximise);
    // A single bound is expected because the N row becomes the objective and is not counted among
    // the rows.
    EXPECT_EQ(lp.rowUpper, std::vector<double>{4.0});
  }
  // The objective is empty, a backslash comment follows the first right-hand side, and c2 and c3
  // share a line. The reader must therefore end a row after its right-hand side and not at the
  // line break.
  ASSERT_TRUE(read(ModelFileFormat::CplexLp,
                   "max\nst\n c1: x + y <= 4 \\ capacity\n c2: x >= 1 c3: y "
                   "<= 3\nend\n",
                   lp)
                  .ok);
  EXPECT_EQ(lp.rowNames, (std::vector<std::string>{"c1", "c2", "c3"}));
  // Columns first met in a row still get a cost, here 0 for both x and y.
  EXPECT_EQ(lp.cost, (std::vector<double>{0.0, 0.0}));
  // Row 1 is c2 with x >= 1 and row 2 is c3 with y <= 3, which shows that the shared line was
  // split in the right place.
  EXPECT_EQ(lp.rowLower[1], 1.0);
  EXPECT_EQ(lp.rowUpper[2], 3.0);

  // Names longer than fixed MPS allows: the Mps format falls back to free.
  const std::string longNames =
      "NAME A\nROWS\n N objective_row\n L capacity_row\nCOLUMNS\n"
      " a_long_column objective_row 1 capacity_row 2\nENDATA\n";
  // The strict format must refuse this text, otherwise the next read would not show that Mps went
  // on to the free layout. The names have 12 or 13 characters, more than the 8 of a fixed field.
  EXPECT_FALSE(read(ModelFileFormat::FixedMps, longNames, lp).ok);
  ASSERT_TRUE(read(ModelFileFormat::Mps, longNames, lp).ok);
  EXPECT_EQ(lp.colNames, std::vector<std::string>{"a_long_column"});
  EXPECT_TRUE(lp.IsConsistent());
}

// The expected values are literals with the same digits, which the compiler turns into doubles,
// and they are compared without tolerance. The list covers digits on one side of the point only,
// more digits than a double holds, and both ends of the range, subnormal values included.
TEST(ModelReaders, NumbersReadAsTheirNearestDouble) {
  const struct {
    const char* text;
    double value;
  } good[] = {
      {"0.1", 0.1},
      {"-.5e-3", -0.5e-3},
      {"5.", 5.0},
      {"+12", 12.0},
      {"1E+2", 100.0},
      {"0.30000000000000004", 0.30000000000000004},
      {"2.2250738585072011e-308", 2.2250738585072011e-308},
      {"4.9e-324", 4.9e-324},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"123456789012345678901234567890", 123456789012345678901234567890.0},
      {"0.000000000000000000000000000001", 1e-30},
      {"1e400", HUGE_VAL},
  };
  for (const auto& c : good) {
    double v = 0.0;
    // A number beyond the range still parses, as infinity: 1e400 is accepted here. Refusing it is
    // left to the model readers, whose message "out of range" the table above expects.
    EXPECT_TRUE(zsolver_readers::parseNumber(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  double v = 0.0;
  EXPECT_TRUE(zsolver_readers::parseNumber("-0", v));
  // Zero and minus zero compare equal, so the sign has to be looked at by itself.
  EXPECT_TRUE(std::signbit(v));
  // The whole text must be a number, so a blank before or after it is refused too. Hexadecimal,
  // inf and nan are refused as well, although the C library's strtod would take them.
  for (const char* bad : {"", ".", "e5", "1e", "+-1", "1,5", "1.2.3", "0x10",
                          "inf", "nan", " 1", "1 "}) {
    EXPECT_FALSE(zsolver_readers::parseNumber(bad, v)) << bad;
  }
}

// gzip -n -9 of a small free-MPS model (one fixed-Huffman block), so that
// every target decodes a real member; the native test covers the block
// types and damage against gzip itself.
TEST(ModelReaders, ReadAGzipMemberOnEveryTarget) {
  // The member is stored in the test because not every target can start the gzip program.
  const unsigned char packed[] = {
      0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xf3,
      0x73, 0xf4, 0x75, 0x55, 0x08, 0xf1, 0xf4, 0x8b, 0xe4, 0x0a, 0xf2,
      0x0f, 0x0f, 0xe6, 0x52, 0xf0, 0x53, 0xc8, 0x4f, 0xca, 0xe2, 0x52,
      0xf0, 0x51, 0x48, 0x36, 0xe4, 0x72, 0xf6, 0xf7, 0x09, 0xf5, 0xf5,
      0x03, 0x0a, 0x56, 0x80, 0x04, 0x15, 0x74, 0x0d, 0x81, 0x82, 0x0a,
      0x86, 0x5c, 0x41, 0x1e, 0x40, 0xa1, 0xa2, 0x8c, 0x62, 0x10, 0xcf,
      0x48, 0xcf, 0x94, 0xcb, 0xd5, 0xcf, 0xc5, 0x31, 0xc4, 0x91, 0x0b,
      0x00, 0x96, 0x96, 0x26, 0xfe, 0x4a, 0x00, 0x00, 0x00};
  // The length is given because the data holds zero bytes; built from the pointer alone, the
  // string would stop at the first of them.
  const std::string bytes(reinterpret_cast<const char*>(packed), sizeof packed);
  std::string text, reason;
  ASSERT_TRUE(zsolver_readers::gunzip(bytes, text, reason)) << reason;
  EXPECT_EQ(text,
            "NAME TINY\nROWS\n N obj\n L c1\nCOLUMNS\n x obj -1 c1 1\nRHS\n"
            " rhs c1 2.5\nENDATA\n");
  text.clear();
  // The first 40 of the 86 bytes end inside the compressed block, past the 10-byte header and
  // before the 8-byte trailer. The decoder must notice that its input has run out and not return
  // the part it has as a success.
  EXPECT_FALSE(zsolver_readers::gunzip(bytes.substr(0, 40), text, reason));
  EXPECT_EQ(reason, "the compressed data ends early");
}

}  // namespace
