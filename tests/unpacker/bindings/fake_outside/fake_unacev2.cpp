// A test double of the ACE library: it logs each call with the record
// fields it received. Listing reports every member of a fake archive
// through the notification callback (after one notification of another
// kind, which must be ignored); extracting writes the member named in the
// file list into the destination and reports it, unless the archive holds
// "!silent". Built with FAKE_OMIT_TEST it lacks ACETest.
#include <cstring>
#include <string>

#include "fake_common.h"
#include "unacev2_api.h"

namespace {

AceNotifyProc gNotify = nullptr;

int32_t Report(uint32_t kind, const std::string& name) {
    AceMemberInfo member{name.c_str()};
    AceNotification notification{};
    notification.kind = kind;
    notification.member = &member;
    return gNotify ? gNotify(&notification) : -1;
}

}  // namespace

FAKE_EXPORT int32_t ACEInitDll(AceInitRecord* r) {
    const bool restZero = r->reserved0 == 0 && fake::AllZero(r->reserved12) &&
                          fake::AllZero(r->reserved100) && fake::AllZero(r->reserved192);
    fake::Log("ACEInitDll 4=" + std::to_string(r->value4) + " 8=" + std::to_string(r->value8) +
              " temp=" + fake::Text(r->tempDir) + " notify=" + (r->notify ? "set" : "null") +
              " rest=" + (restZero ? "0" : "set"));
    gNotify = r->notify;
    return 0;
}

FAKE_EXPORT int32_t ACEReadArchiveData(const char*, void*) {
    fake::Log("ACEReadArchiveData");
    return 0;
}

#ifndef FAKE_OMIT_TEST
FAKE_EXPORT int32_t ACETest(const char*, void*) {
    fake::Log("ACETest");
    return 0;
}
#endif

FAKE_EXPORT int32_t ACEList(const char* archive, AceListRecord* r) {
    fake::Log("ACEList archive=" + fake::Text(archive) + " 0=" + fake::Text(r->text0) +
              " list=" + fake::Text(r->fileList) + " 8=" + fake::Text(r->text8) +
              " 12=" + std::to_string(r->value12) +
              " rest=" + (fake::AllZero(r->reserved16) ? "0" : "set"));
    fake::Archive contents;
    if (!fake::ReadArchive(archive, contents)) return 1;
    Report(1, "not a member");
    for (const auto& name : contents.names) {
        const int32_t answer = Report(ACE_NOTIFY_MEMBER, name);
        if (answer != 0) fake::Log("notify answered " + std::to_string(answer));
    }
    return 0;
}

FAKE_EXPORT int32_t ACEExtract(const char* archive, AceExtractRecord* r) {
    fake::Log("ACEExtract archive=" + fake::Text(archive) + " 0=" + fake::Text(r->text0) +
              " list=" + fake::Text(r->fileList) + " 8=" + fake::Text(r->text8) +
              " 12=" + std::to_string(r->value12) + " folder=" + fake::Text(r->destFolder) +
              " 84=" + std::to_string(r->value84) + " 88=" + fake::Text(r->text88) +
              " rest=" + (fake::AllZero(r->reserved16) && fake::AllZero(r->reserved92) ? "0" : "set"));
    fake::Archive contents;
    if (!fake::ReadArchive(archive, contents) || contents.Has("!silent")) return 1;
    const std::string name = r->fileList;
    if (fake::WriteMember(std::string(r->destFolder) + name, name)) Report(ACE_NOTIFY_MEMBER, name);
    return 0;
}
