// Which row an archive name reaches: by its last extension only, in any
// case, never by a dot in a folder name.
#include <gtest/gtest.h>

#include <set>

#include "core/route_table.h"

namespace qor {
namespace {

// ArchiveExtension gives the text from the last dot of the final name, dot included and in lower
// case. Only the part after the last '/', '\\' or drive colon counts, so "/dir.zip/noext" gives ""
// and "D:a.LzH" gives ".lzh"; a lone trailing dot gives ".", and a leading dot makes the whole
// name the extension.
TEST(RouteTable, ExtensionOfTheFileNameOnly) {
    struct Case { const char* path; const char* extension; };
    const Case cases[] = {
        {"/in/data.ARJ", ".arj"},       {"a.tar.gz", ".gz"},      {"noext", ""},
        {"/dir.zip/noext", ""},         {"C:\\d.rar\\x", ""},     {"C:\\in\\x.Rar", ".rar"},
        {"trailing.", "."},             {".hidden", ".hidden"},   {"D:a.LzH", ".lzh"},
        {"/in/Привет.ZIP", ".zip"},
    };
    // Streaming the path names the failing case, because all cases share one EXPECT.
    for (const auto& c : cases) EXPECT_EQ(ArchiveExtension(c.path), c.extension) << c.path;
}

// FindRoute matches only the whole last extension: "a.zip.bak" ends in ".bak", "a.zipx" is not
// ".zip", and "a." gives ".", which no row lists, so each of these has no route.
TEST(RouteTable, RowsForNames) {
    struct Case { const char* path; std::optional<EngineId> engine; };
    const Case cases[] = {
        {"ARCHIVE.RAR", EngineId::Unrar},     {"archive.rar", EngineId::Unrar},
        {"a.tar.gz", EngineId::Tar32},        {"a.tgz", EngineId::Tar32},
        {"a.TAZ", EngineId::Tar32},           {"a.Z", EngineId::Tar32},
        {"a.bza", EngineId::Bga32},           {"a.GZA", EngineId::Bga32},
        {"a.uha", EngineId::Wrmawcx},         {"a.j", EngineId::Wrmawcx},
        {"a.imp", EngineId::Wrmawcx},         {"a.BIX", EngineId::Wrmawcx},
        {"a.vesklib", EngineId::VeskPack},    {"a.xdc", EngineId::Wrxdcwcx},
        {"a.zip.bak", std::nullopt},          {"noext", std::nullopt},
        {"/x.arj/noext", std::nullopt},       {"a.", std::nullopt},
        {"a.zipx", std::nullopt},             {"a.7Z", EngineId::Wr7zipwcx},
    };
    for (const auto& c : cases) {
        const auto route = FindRoute(c.path);
        // ASSERT stops the test on a mismatch, so *c.engine below is read only when a route and an
        // expected engine both exist.
        ASSERT_EQ(route.has_value(), c.engine.has_value()) << c.path;
        if (route) {
            EXPECT_EQ(route->engine, *c.engine) << c.path;
        }
    }
}

// 32 extensions, each in exactly one row, every row with its own engine.
TEST(RouteTable, EveryExtensionOnce) {
    std::set<std::string_view> extensions;
    std::set<EngineId> engines;
    std::size_t count = 0;
    for (const auto& row : RouteTable()) {
        // insert returns false for an engine already seen, so two rows sharing one engine fail
        // here.
        EXPECT_TRUE(engines.insert(row.engine).second);
        for (auto e : row.extensions) {
            ++count;
            // Checked across all rows, so an extension listed in two rows, or twice in one row,
            // fails.
            EXPECT_TRUE(extensions.insert(e).second) << e;
            // "x" in front makes each extension a plain file name, such as "x.arj", which must
            // reach the row that lists it.
            const auto found = FindRoute(std::string("x") + std::string(e));
            ASSERT_TRUE(found.has_value()) << e;
            EXPECT_EQ(found->engine, row.engine) << e;
        }
    }
    // 32 extensions spread over 20 rows, so some rows carry several forms.
    EXPECT_EQ(count, 32u);
    EXPECT_EQ(RouteTable().size(), 20u);
}

}  // namespace
}  // namespace qor
