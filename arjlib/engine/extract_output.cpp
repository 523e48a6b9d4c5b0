#include "engine/extract_output.h"

#include <cstdarg>

#include "frame/call_frame.h"
#include "frame/output_text.h"
#include "frame/state.h"
#include "services/progress.h"

namespace kelt::pipeline {

// Output has room (or a sink takes the text) and member data does not go
// to the output.
bool Room() { return Output().takesText() && !Options().ToBuffer; }
void Say(const std::string& s) {
    if (Room()) OutputAppend(s);
}
const char* LE() { return LineEnd(); }

CommandKind CurrentCommand() { return Options().Command; }
bool IsTestLike() {
    const CommandKind c = CurrentCommand();
    return c == CommandKind::Test || c == CommandKind::Print || c == CommandKind::ToMemory;
}

NotifyMember ToNotify(const MemberView& m, const std::string& destination) {
    NotifyMember n;
    n.originalSize = m.originalSize;
    n.compressedSize = m.compressedSize;
    n.crc = m.crc;
    n.osType = static_cast<uint32_t>(m.hostOs);
    n.attributes = m.accessMode;
    n.hostData = m.hostData;
    n.dosDate = static_cast<uint16_t>(m.dosTime >> 16);
    n.dosTime = static_cast<uint16_t>(m.dosTime & 0xFFFF);
    n.createTime = m.createTime;
    n.accessTime = m.accessTime;
    n.writeTime = m.writeTime;
    n.method = m.method;
    n.name = m.name;
    n.destination = destination;
    return n;
}


// One message-pump step; Cancel of the progress window or a break signal
// ends the command.
void Pump() { ProgressPumpStep(); }


}  // namespace kelt::pipeline
