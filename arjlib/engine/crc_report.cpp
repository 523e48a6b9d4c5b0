// A member whose CRC does not match: the line, the message box of the test
// commands, the question whether to delete the output file, and whether to
// go on.
#include "engine/extract_output.h"
#include "engine/extraction_steps.h"
#include "engine/questions.h"
#include "frame/fatal.h"
#include "frame/shown_path.h"
#include "qor/platform/fs.h"
#include "qor/platform/ui.h"
#include "services/file_layer.h"

namespace kelt::pipeline {

void ReportCrcMismatch(ExtractionContext& x) {
    using qor::platform::IDNO;
    using qor::platform::IDYES;
    const CommandOptions& o = x.options;
    Say(Text(Msg::CrcError, LE()));
    Questions& q = CurrentQuestions();
    if (IsTestLike()) {
        if (o.MessageBoxes)
            q.messageBox(Text(Msg::CrcBroken, LE(), ShownPath(x.output).c_str()), MessageText(Msg::CrcErrorCaption),
                         qor::platform::MB_OK | qor::platform::MB_ICONEXCLAMATION);
    } else {
        bool remove = true;
        if (o.MessageBoxes)
            remove = q.messageBox(Text(Msg::CrcDeleteQuestion, LE(), ShownPath(x.output).c_str()),
                                  MessageText(Msg::DeleteFileCaption), qor::platform::MB_YESNO) == IDYES;
        if (remove) {
            FileSetAttributes(x.output, qor::platform::FILE_ATTRIBUTE_NORMAL);
            FileDelete(x.output);
        }
    }
    if (o.MessageBoxes) {
        if (q.messageBox(MessageText(Msg::ContinueQuestion), MessageText(Msg::ContinueCaption),
                         qor::platform::MB_YESNO) == IDNO)
            FatalSys(ERROR_FILE_CRC, SYSERR_INVALID_DATA, "extractsub");
    }
    x.command.errorCount++;
}

}  // namespace kelt::pipeline
