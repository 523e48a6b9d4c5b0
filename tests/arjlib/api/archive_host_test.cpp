// A host written only against the public header walks every member of
// every fixture archive through archive handles and compares what the
// getters and the member records say with the fixtures' MANIFEST.
#include <gtest/gtest.h>

#include <map>

#include "arjlib/api/testutil/kelt_host.h"

namespace {

using kelt_host::ManifestRow;

// How the walk of an archive must end, from the MANIFEST's expectations.
struct WalkPlan {
    std::vector<ManifestRow> members;  // members the walk returns
    int openError = 0;                 // the open fails with this code
    bool endsWithError = false;        // the walk stops with an error code
    int error = 0;                     // that code, when it is known
};

WalkPlan PlanFor(const std::vector<ManifestRow>& rows) {
    WalkPlan plan;
    for (const ManifestRow& r : rows) {
        if (r.expect == "not-found-beyond-limit") {
            plan.openError = KELT_ERROR_FILE_STYLE;
            return plan;
        }
        if (r.hdr == 0) {
            if (r.expect == "end-missing") {
                plan.endsWithError = true;
                plan.error = KELT_ERROR_CANNOT_READ;
            }
            continue;
        }
        if (r.expect == "header-crc-fail") {
            plan.endsWithError = true;
            plan.error = KELT_ERROR_HEADER_CRC;
            return plan;
        }
        plan.members.push_back(r);
        // Its header is intact, but the data runs past the end of the file:
        // the search stops when it passes over that data.
        if (r.expect == "truncated") plan.endsWithError = true;
    }
    return plan;
}

// Member ratios as literal per mille values, for members of several
// methods, a stored one, an empty one and one that grew.
uint16_t ExpectedRatio(const std::string& archive, const std::string& member, uint16_t otherwise) {
    static const std::map<std::string, uint16_t> kRatios = {
        {"m0.arj:text.txt", 1000}, {"m1.arj:text.txt", 354}, {"m1.arj:empty.txt", 0},
        {"m2.arj:tables.bin", 89}, {"m4.arj:big.dat", 458},  {"garbled.arj:key.bin", 1012},
    };
    auto it = kRatios.find(archive + ":" + member);
    return it == kRatios.end() ? otherwise : it->second;
}

class FixtureWalk : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureWalk, MembersAgreeWithManifest) {
    KELT_HOST_REQUIRE_FIXTURES();
    KELT_HOST_LOAD(lib);
    const std::string archive = GetParam();
    auto all = kelt_host::ManifestByArchive();
    ASSERT_TRUE(all.count(archive)) << archive << " is not in the MANIFEST";
    const WalkPlan plan = PlanFor(all[archive]);
    const std::string path = (kelt_host::ArjFixtures() / archive).string();

    HARC harc = lib.KeltOpenArchive(0, path.c_str(), 0);
    if (plan.openError) {
        EXPECT_EQ(harc, nullptr);
        EXPECT_EQ(lib.KeltGetLastError(nullptr), plan.openError);
        if (harc) lib.KeltCloseArchive(harc);
        return;
    }
    ASSERT_NE(harc, nullptr) << "error " << std::hex << lib.KeltGetLastError(nullptr);
    const ManifestRow& main = all[archive].front();
    EXPECT_EQ(lib.KeltGetArcOSType(harc), main.host);
    EXPECT_EQ(lib.KeltIsSFXFile(harc), archive == "sfx20000.arj" ? 1 : 0);
    EXPECT_EQ(uint64_t(lib.KeltGetArcFileSize(harc)), std::filesystem::file_size(path));

    uint64_t sumOriginal = 0, sumCompressed = 0;
    size_t index = 0;
    KeltMemberRecord rec;
    int rc = lib.KeltFindFirst(harc, "*.*", &rec);
    for (; rc == 0; rc = lib.KeltFindNext(harc, &rec), ++index) {
        ASSERT_LT(index, plan.members.size()) << "more members than the MANIFEST lists";
        const ManifestRow& m = plan.members[index];
        SCOPED_TRACE(archive + ": " + m.readerName);
        // The member record.
        EXPECT_EQ(std::string(rec.szFileName), m.readerName);
        EXPECT_EQ(rec.dwOriginalSize, m.orig);
        EXPECT_EQ(rec.dwCompressedSize, m.comp);
        EXPECT_EQ(rec.dwCRC, m.crc);
        EXPECT_EQ(rec.wDate, m.time >> 16);
        EXPECT_EQ(rec.wTime, m.time & 0xFFFF);
        EXPECT_EQ(rec.uOSType, unsigned(m.host));
        EXPECT_EQ(rec.uFlag, 0u);
        EXPECT_EQ(rec.szMode[3], '0' + m.method);
        EXPECT_EQ(rec.szMode[1], m.type == 0 ? 'B' : m.type == 1 ? 'T' : 'D');
        EXPECT_EQ(rec.szMode[2], m.fspos > 0 ? '+' : ' ');  // a stored path, whatever flag 0x10 says
        EXPECT_EQ(rec.wRatio, ExpectedRatio(archive, m.readerName, rec.wRatio));
        // The getters of the current member.
        char name[600];
        ASSERT_EQ(lib.KeltGetFileName(harc, name, sizeof name), 0);
        EXPECT_EQ(std::string(name), m.readerName);
        EXPECT_EQ(uint32_t(lib.KeltGetOriginalSize(harc)), m.orig);
        EXPECT_EQ(uint32_t(lib.KeltGetCompressedSize(harc)), m.comp);
        EXPECT_EQ(uint32_t(lib.KeltGetCRC(harc)), m.crc);
        EXPECT_EQ(lib.KeltGetDate(harc), m.time >> 16);
        EXPECT_EQ(lib.KeltGetTime(harc), m.time & 0xFFFF);
        EXPECT_EQ(lib.KeltGetOSType(harc), m.host);
        char method[8] = {};
        ASSERT_EQ(lib.KeltGetMethod(harc, method, sizeof method), 0);
        EXPECT_EQ(std::string(method), std::string(1, char('0' + m.method)));
        sumOriginal += m.orig;
        sumCompressed += m.comp;
    }
    EXPECT_EQ(index, plan.members.size());
    if (plan.endsWithError) {
        EXPECT_GE(rc, 0x8000);
        if (plan.error) {
            EXPECT_EQ(rc, plan.error);
        }
    } else {
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(uint32_t(lib.KeltGetArcOriginalSize(harc)), uint32_t(sumOriginal));
        EXPECT_EQ(uint32_t(lib.KeltGetArcCompressedSize(harc)), uint32_t(sumCompressed));
    }
    EXPECT_EQ(lib.KeltCloseArchive(harc), 0);
    EXPECT_EQ(lib.KeltGetRunning(), 0);
}

std::vector<std::string> FixtureArchives() {
    std::vector<std::string> names;
    for (auto& [archive, rows] : kelt_host::ManifestByArchive()) names.push_back(archive);
    if (names.empty()) names.push_back("MANIFEST-missing");
    return names;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string s;
    for (char c : info.param) s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureWalk, ::testing::ValuesIn(FixtureArchives()), TestName);

// The W forms agree with the narrow ones; an OEM-coded name comes out as
// its Unicode text.
TEST(FixtureWalkWide, CyrillicNamesInUtf16) {
    KELT_HOST_REQUIRE_FIXTURES();
    setenv("QOR_OEMCP", "866", 1);
    KELT_HOST_LOAD(lib);
    const std::u16string path = std::filesystem::path(kelt_host::ArjFixtures() / "host_dos.arj").u16string();
    HARC harc = lib.KeltOpenArchiveW(0, path.c_str(), 0);
    ASSERT_NE(harc, nullptr);
    KeltMemberRecordW rec;
    ASSERT_EQ(lib.KeltFindFirstW(harc, u"*.*", &rec), 0);
    EXPECT_EQ(kelt_host::Wide(rec.szFileName, 516), u"Отчёт.txt");
    EXPECT_EQ(rec.dwOriginalSize, 7000u);
    EXPECT_EQ(rec.dwCRC, 0x64b65a50u);
    char16_t name[64];
    ASSERT_EQ(lib.KeltGetFileNameW(harc, name, 64), 0);
    EXPECT_EQ(kelt_host::Wide(name, 64), u"Отчёт.txt");
    ASSERT_EQ(lib.KeltFindNextW(harc, &rec), 0);
    EXPECT_EQ(kelt_host::Wide(rec.szFileName, 516), u"Документы/Письмо.txt");
    EXPECT_EQ(lib.KeltCloseArchive(harc), 0);
}

}  // namespace
