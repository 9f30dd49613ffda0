// Reading curve files: openssl's explicit parameters in every shape (DER,
// PEM, compressed and hybrid points, with and without a seed), refusal of
// every cut and of corrupted bytes without a crash, the strict DER rules,
// JSON bounds, and the X9.62 seed expansion on the standard curves.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/audit.h"
#include "engine/curve_file.h"
#include "engine/der_reader.h"
#include "engine/export_x962.h"
#include "engine/seed_check.h"
#include "gf2/gf2_poly.h"
#include "integers/errors.h"
#include "integers/random.h"
#include "tests/support/test_support.h"

namespace rara {
namespace {

bool HaveOpenssl() { return std::system("openssl version >/dev/null 2>&1") == 0; }

std::string Output(const std::string& command) { return test::CommandOutput(command); }

std::string Openssl(const std::string& name, const std::string& extra) {
  return Output("openssl ecparam -name " + name + " -param_enc explicit " + extra + " 2>/dev/null");
}

void ExpectSameCurve(const TCurveFile& x, const TCurveFile& y, const std::string& what) {
  EXPECT_EQ(x.N, y.N) << what;
  EXPECT_TRUE(GF2Equal(x.FieldPoly, y.FieldPoly)) << what;
  EXPECT_TRUE(GF2Equal(x.A, y.A)) << what;
  EXPECT_TRUE(GF2Equal(x.B, y.B)) << what;
  EXPECT_TRUE(GF2Equal(x.Gx, y.Gx)) << what;
  EXPECT_TRUE(GF2Equal(x.Gy, y.Gy)) << what;
  EXPECT_TRUE(IEqual(x.Order, y.Order)) << what;
  EXPECT_EQ(x.HasCofactor, y.HasCofactor) << what;
  EXPECT_EQ(x.Seed, y.Seed) << what;
}

// Trinomial and pentanomial fields, with and without a seed, 113 to 571 bits.
const char* const Curves[] = {"sect113r1", "sect163k1", "c2pnb163v1", "c2tnb359v1", "sect571r1"};

TEST(CurveFile, EveryEncodingOfOpensslGivesTheSameCurve) {
  if (!HaveOpenssl()) GTEST_SKIP() << "openssl is not installed";
  for (const char* name : Curves) {
    TCurveFile der, pem, compressed, hybrid;
    ReadCurveText(Openssl(name, "-outform DER"), der);
    ReadCurveText(Openssl(name, ""), pem);
    ReadCurveText(Openssl(name, "-outform DER -conv_form compressed"), compressed);
    ReadCurveText(Openssl(name, "-conv_form hybrid"), hybrid);
    EXPECT_EQ(der.Format, "X9.62 DER");
    EXPECT_EQ(pem.Format, "X9.62 PEM");
    ExpectSameCurve(der, pem, std::string(name) + " PEM");
    ExpectSameCurve(der, compressed, std::string(name) + " compressed");
    ExpectSameCurve(der, hybrid, std::string(name) + " hybrid");
    EXPECT_TRUE(der.HasGenerator && der.HasOrder && der.HasCofactor) << name;
    EXPECT_EQ(der.FieldPoly.Degree(), der.N);
  }
}

// Every proper prefix of a file is refused with a message, and so is the file
// with bytes changed at random unless it still reads as a curve, which must
// then be within the reader's bounds and audit without an error.
TEST(CurveFile, CutsAndCorruptionsAreRefusedCleanly) {
  if (!HaveOpenssl()) GTEST_SKIP() << "openssl is not installed";
  const std::string der = Openssl("sect113r1", "-outform DER");
  const std::string pem = Openssl("sect113r1", "");
  ASSERT_GT(der.size(), 100u);
  for (const std::string* file : {&der, &pem})
    for (std::size_t len = 0; len < file->size() - (file == &pem ? 1 : 0); ++len) {
      TCurveFile c;
      const std::string m = test::MessageOf<ERuv>([&] { ReadCurveText(file->substr(0, len), c); });
      EXPECT_FALSE(m.empty() || m.starts_with("wrong class")) << "prefix " << len << ": " << m;
    }
  const std::string seed = test::SeedRandom(20);
  int read = 0;
  for (int iter = 0; iter < test::Iterations(300); ++iter) {
    std::string bad = der;
    const int changes = 1 + static_cast<int>(RuvRandom() % 3);
    for (int k = 0; k < changes; ++k) bad[RuvRandom() % bad.size()] = static_cast<char>(RuvRandom());
    TCurveFile c;
    try {
      ReadCurveText(bad, c);
    } catch (const ERuv&) {
      continue;
    }
    ++read;
    ASSERT_TRUE(c.N >= CurveFileMinDegree && c.N <= CurveFileMaxDegree) << seed;
    ASSERT_LT(c.A.Degree(), c.N) << seed;
    ASSERT_LT(c.B.Degree(), c.N) << seed;
    TAuditResult r;
    AuditCurve(c, r);
    EXPECT_FALSE(r.Lines.empty()) << seed;
  }
  EXPECT_GT(read, 0) << "no corruption left a readable curve: the audit path went untested";
}

std::string ReadError(const std::string& bytes) {
  TCurveFile c;
  return test::MessageOf<ERuv>([&] { ReadCurveText(bytes, c); });
}

TEST(CurveFile, DerRulesAndMessages) {
  // A length in long form for a short value, an indefinite length, a length
  // past the end and a four-gigabyte length are refused by name.
  EXPECT_EQ(ReadError(std::string("\x30\x81\x03\x02\x01\x01", 6)),
            "DER: ECParameters at byte 0: long form of a short length is not DER");
  EXPECT_EQ(ReadError(std::string("\x30\x80\x02\x01\x01\x00\x00", 7)),
            "DER: ECParameters at byte 0: indefinite length is not DER");
  EXPECT_EQ(ReadError(std::string("\x30\x10\x02\x01\x01", 5)),
            "DER: ECParameters at byte 0: length 16 runs past the end of the file (3 bytes left)");
  EXPECT_EQ(ReadError(std::string("\x30\x84\xff\xff\xff\xff\x02", 7)),
            "DER: ECParameters at byte 0: length 4294967295 runs past the end of the file (1 bytes left)");
  // An INTEGER with a superfluous zero, and a negative one.
  EXPECT_EQ(ReadError(std::string("\x30\x04\x02\x02\x00\x01", 6)),
            "DER: version at byte 4: INTEGER with a superfluous leading zero is not DER");
  EXPECT_EQ(ReadError(std::string("\x30\x03\x02\x01\xff", 5)), "DER: version at byte 4: negative");
  // A named curve and a prime field.
  if (HaveOpenssl()) {
    EXPECT_EQ(ReadError(Output("openssl ecparam -name sect163k1 -outform DER 2>/dev/null")),
              "the file names a curve by its identifier instead of giving its parameters; write it "
              "with explicit parameters");
    EXPECT_EQ(ReadError(Openssl("prime256v1", "-outform DER")),
              "DER: fieldID.fieldType at byte 10: a prime field; only binary fields GF(2^m) are audited");
  }
  EXPECT_EQ(ReadError("hello"), "not a curve file: neither JSON, PEM \"EC PARAMETERS\" nor DER ECParameters");
}

TEST(CurveFile, PemDecodingIsStrict) {
  const std::string der("\x30\x03\x02\x01\x01", 5);
  const std::string pem = PemWrap(der, "EC PARAMETERS");
  EXPECT_EQ(PemDecode(pem, "EC PARAMETERS"), der);
  std::string bad = pem;
  bad[bad.find('\n') + 2] = '*';
  EXPECT_EQ(test::MessageOf<ERuv>([&] { PemDecode(bad, "EC PARAMETERS"); }),
            "PEM: line 2: character '*' is not base64");
  bad = pem;
  bad.erase(bad.find('='), 1);
  EXPECT_EQ(test::MessageOf<ERuv>([&] { PemDecode(bad, "EC PARAMETERS"); }),
            "PEM: the base64 data is cut short or wrongly padded");
  EXPECT_EQ(test::MessageOf<ERuv>([&] { PemDecode(pem, "PRIVATE KEY"); }),
            "PEM: no \"-----BEGIN PRIVATE KEY-----\" line");
}

TEST(CurveFile, JsonBoundsAndLayouts) {
  // Nesting far beyond the bound is refused without exhausting the stack.
  const std::string deep = "{\"a\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_EQ(ReadError(deep), "JSON: line 1, column 39: nested more than 32 levels deep");
  // So is a flat list of values that would cost far more memory than its text.
  std::string flat = "[0";
  for (int i = 0; i < 100000; ++i) flat += ",0";
  EXPECT_EQ(ReadError("{\"a\": " + flat + "]}"), "JSON: line 1, column 8196: more than 4096 values");
  EXPECT_EQ(ReadError("{\"field\": {\"type\": \"Binary\",}}"),
            "JSON: line 1, column 29: expected a member name in quotes");
  EXPECT_EQ(ReadError("{\"field\": {\"type\": \"Prime\", \"p\": \"0x17\"}}"),
            "JSON: field type \"Prime\": only binary fields are audited");

  // The database layout with elements as plain strings or {"raw": ..}, an
  // order in hexadecimal and a cofactor in decimal.
  const std::string json = R"({
    "name": "toy", "field": {"type": "Binary", "poly": [{"power": 7, "coeff": "0x01"},
      {"power": 1, "coeff": "0x01"}, {"power": 0, "coeff": "0x01"}], "degree": 7, "bits": 7},
    "params": {"a": {"raw": "0x01"}, "b": "0x4B"},
    "generator": {"x": {"raw": "0x02"}, "y": {"raw": "0x7f"}},
    "order": "0x4f", "cofactor": 2, "seed": "00ff"})";
  TCurveFile c;
  ReadCurveText(json, c);
  EXPECT_EQ(c.Format, "JSON");
  EXPECT_EQ(c.Name, "toy");
  EXPECT_EQ(c.N, 7);
  EXPECT_EQ(c.FieldPoly.Weight(), 3);
  EXPECT_TRUE(c.A.IsOne());
  EXPECT_EQ(c.B.Words()[0], 0x4bu);
  EXPECT_EQ(c.Gy.Words()[0], 0x7fu);
  EXPECT_TRUE(IEqual(c.Order, 0x4f));
  EXPECT_TRUE(IEqual(c.Cofactor, 2));
  EXPECT_EQ(c.Seed, std::string("\x00\xff", 2));
  // An element wider than the field is refused by name.
  std::string wide = json;
  wide.replace(wide.find("0x4B"), 4, "0xCB");
  EXPECT_EQ(ReadError(wide), "JSON: params.b has a bit at degree 7, beyond the field's 7 bits");
}

// The seeded standard curves: their b is the expansion of their seed (one
// SHA-1 block for m <= 160, three for m = 359), and one changed seed bit
// gives another element.
TEST(SeedCheck, StandardSeedsGiveTheirB) {
  if (!HaveOpenssl()) GTEST_SKIP() << "openssl is not installed";
  for (const char* name : {"sect113r1", "c2pnb163v1", "sect193r1", "c2tnb359v1"}) {
    TCurveFile c;
    ReadCurveText(Openssl(name, "-outform DER"), c);
    ASSERT_TRUE(c.Seed.has_value()) << name;
    TGF2Poly w;
    SeedElement(w, *c.Seed, c.N);
    EXPECT_TRUE(GF2Equal(w, c.B)) << name;
    std::string other = *c.Seed;
    other.back() ^= 1;
    SeedElement(w, other, c.N);
    EXPECT_FALSE(GF2Equal(w, c.B)) << name;
  }
}

}  // namespace
}  // namespace rara

namespace rara {
namespace {

// NIST's pseudo-random binary curves expanded their seed in the Gaussian
// normal basis; the seeded SECG curves below 200 bits in the polynomial basis,
// and those do not pass as normal-basis ones.
TEST(SeedCheck, GaussianNormalBasisExpansion) {
  if (!HaveOpenssl()) GTEST_SKIP() << "openssl is not installed";
  for (const char* name : {"sect233r1", "sect283r1", "sect409r1", "sect571r1", "sect113r1"}) {
    TCurveFile c;
    ReadCurveText(Openssl(name, "-outform DER"), c);
    ASSERT_TRUE(c.Seed.has_value()) << name;
    TGF2Poly w;
    SeedElement(w, *c.Seed, c.N);
    int type = 0;
    const bool gauss = SeedElementInGaussBasis(w, c.B, c.FieldPoly, type);
    EXPECT_EQ(gauss, std::string(name) != "sect113r1") << name << " type " << type;
    EXPECT_EQ(GF2Equal(w, c.B), std::string(name) == "sect113r1") << name;
    std::string other = *c.Seed;
    other[0] ^= 0x80;
    SeedElement(w, other, c.N);
    EXPECT_FALSE(SeedElementInGaussBasis(w, c.B, c.FieldPoly, type)) << name;
  }
}

}  // namespace
}  // namespace rara

namespace rara {
namespace {

// A file may claim an order of any size; one beyond #E is a false claim at
// once, not a primality test of a huge number.
TEST(Audit, AnOrderBeyondTheGroupIsFalseAtOnce) {
  if (!HaveOpenssl()) GTEST_SKIP() << "openssl is not installed";
  TCurveFile c;
  ReadCurveText(Openssl("sect163k1", "-outform DER"), c);
  c.Order.SetOne();
  IShl(c.Order, 200000);
  IAdd(c.Order, 1);
  TAuditResult r;
  AuditCurve(c, r);
  EXPECT_EQ(r.FalseClaims, (std::vector<std::string>{"order x cofactor equals #E", "the generator has order R"}));
  bool named = false;
  for (const std::string& line : r.Lines) named = named || line == "Order R = a 200001-bit integer, larger than any curve over the field";
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace rara
