/*
 * Test helpers whose clean-up is tied to scope. TempDir makes a unique folder with mkdtemp under
 * QOR_TEST_TMP when the build defines it, or else under /tmp, hands out paths inside it and
 * deletes the whole tree when destroyed. EnvGuard records an environment variable's value when it
 * is built and, when it is destroyed, sets that value back or unsets the variable. Copying is
 * deleted for both, so one object owns each folder or variable.
 */
#pragma once
// A fresh folder under the build's test area (or TMPDIR), removed with its
// contents afterwards, and a guard that restores an environment variable.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace qor::testutil {

class TempDir {
public:
    TempDir() {
        std::string base =
#ifdef QOR_TEST_TMP
            QOR_TEST_TMP;
#else
            "/tmp";
#endif
        std::filesystem::create_directories(base);
        std::string pattern = base + "/platform.XXXXXX";
        // mkdtemp replaces the six X's in place, so pattern becomes the new folder's path. A
        // failure only marks the test as failed.
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed in " << base;
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // Read-only files and folders must not stop the clean-up.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // Only a variable that is set is remembered; one that was unset is unset again when the
        // guard is destroyed.
        if (const char* v = getenv(name)) old_ = v;
    }
    EnvGuard(const char* name, const char* value) : EnvGuard(name) { set(value); }
    ~EnvGuard() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    void set(const char* value) {
        if (value) setenv(name_, value, 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace qor::testutil
