#include "drawserver/release/release_signing.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/bundled_test_key.h"
#include "base/ed25519_key.h"
#include "base/release_manifest.h"
#include "base/sha256.h"
#include "drawserver/server_options.h"
#include "server_test_support.h"

namespace velmora::drawserver::testing {
namespace {

// Whole file as raw bytes; an unopenable file gives an empty string because the stream just fails.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Signing options with the version fixed at "1.16"; key defaults to the empty path, which the
// first test pairs with the bundled test key.
ServerOptions signing(const std::string& file, const std::string& key = {})
{
    ServerOptions options;
    options.signFile = file;
    options.version = "1.16";
    options.updateKey = key;
    return options;
}

TEST(ReleaseSigningTest, SignWritesAManifestBesideTheFile)
{
    TempDir dir;
    const std::string release = dir.file("velmora");
    // 70,000 bytes, later checked as the manifest's length and SHA-256.
    const std::string bytes(70'000, 'r');
    std::ofstream(release, std::ios::binary) << bytes;
    const auto vendor = Ed25519PrivateKey::generate();
    ASSERT_TRUE(vendor);
    std::ofstream(dir.file("vendor.pem")) << vendor->toPem();

    std::string error;
    const auto testKey = Ed25519PublicKey::fromPem(bundledTestPublicKeyPem(), error);
    ASSERT_TRUE(testKey) << error;
    // Each case pairs a key file with the public key that must verify the result; only the empty
    // key file should make the report name the TEST key.
    const struct {
        const char* what;
        std::string keyFile;
        Ed25519PublicKey verifier;
        bool mentionsTestKey;
    } cases[] = {
        {"the bundled test key", "", *testKey, true},
        {"a vendor key", dir.file("vendor.pem"), vendor->publicKey(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string report;
        ASSERT_EQ(signReleaseFile(signing(release, c.keyFile), report, error), 0) << error;
        // Valid here means the signature checks against this case's verifier, so each key really
        // signed its own manifest.
        const ManifestReading reading = readManifest(readText(release + ".manifest"), c.verifier);
        ASSERT_EQ(reading.status, ManifestStatus::Valid) << reading.detail;
        // The program name is not set in signing(), so this is the default programName.
        EXPECT_EQ(reading.manifest.program, "Velmora");
        EXPECT_EQ(reading.manifest.version, "1.16");
        EXPECT_EQ(reading.manifest.length, 70'000);
        EXPECT_EQ(reading.manifest.sha256, sha256(bytes));
        // The report must carry the file's hex digest.
        EXPECT_NE(report.find(sha256Hex(bytes)), std::string::npos) << report;
        EXPECT_EQ(report.find("TEST key") != std::string::npos, c.mentionsTestKey) << report;
    }
}

TEST(ReleaseSigningTest, WhatCannotBeSignedIsSaidAndNothingIsWritten)
{
    TempDir dir;
    const std::string release = dir.file("velmora");
    std::ofstream(release) << "program";
    // A key file holding only a public key, to show signing needs a private one.
    std::ofstream(dir.file("public.pem")) << bundledTestPublicKeyPem();
    ServerOptions badVersion = signing(release);
    // A leading blank makes the version unsignable.
    badVersion.version = " 1.16";
    const struct {
        const char* what;
        ServerOptions options;
        const char* error;
    } cases[] = {
        {"a missing file", signing(dir.file("missing")), "does not exist"},
        {"a missing key", signing(release, dir.file("missing.pem")), "cannot read the key file"},
        {"a public key", signing(release, dir.file("public.pem")), "no private key"},
        {"a version with a blank", badVersion, "cannot sign"},
    };
    for (const auto& c : cases) {
        std::string report;
        std::string error;
        EXPECT_EQ(signReleaseFile(c.options, report, error), 1) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    // Only the release's manifest is checked, the path the last three cases name; the missing-file
    // case would write beside a different path.
    EXPECT_FALSE(std::filesystem::exists(release + ".manifest"));
}

}  // namespace
}  // namespace velmora::drawserver::testing
