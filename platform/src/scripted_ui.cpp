// The scripted backend for tests: records every request and answers from
// queues filled beforehand.
#include <deque>
#include <mutex>

#include "qor/platform/ui.h"

namespace qor::platform {

namespace {
// Shared through shared_ptr by ScriptedUi and every progress window it hands out, so a window that
// outlives the ScriptedUi still points at live state. The mutex guards every field.
struct ScriptedState {
    std::mutex mutex;
    std::vector<ScriptedEvent> events;
    unsigned generation = 0;  // bumped by clear(), so old progress windows stop recording
    std::deque<int> boxes;
    std::deque<DialogResult> dialogs;
    std::deque<std::optional<std::string>> opens, saves, folders;
    // -1 means never cancel. Each progress window copies the value when it is created, so later
    // calls do not affect windows already open.
    int cancelAfter = -1;
};
}  // namespace

struct ScriptedUi::Impl {
    std::shared_ptr<ScriptedState> state = std::make_shared<ScriptedState>();

    // Returns the event's index, which a progress window keeps so it can find its event later.
    size_t record(ScriptedEvent e) {
        std::lock_guard lock(state->mutex);
        state->events.push_back(std::move(e));
        return state->events.size() - 1;
    }

    template <typename T>
    static std::optional<T> take(std::deque<T>& q) {
        if (q.empty()) return std::nullopt;
        T v = std::move(q.front());
        q.pop_front();
        return v;
    }
};

namespace {

class ScriptedProgress : public ProgressWindow {
public:
    using State = ScriptedState;
    ScriptedProgress(std::shared_ptr<State> s, size_t index, int cancelAfter)
        : s_(std::move(s)), index_(index), generation_(s_->generation), cancelAfter_(cancelAfter) {}

    void setField(int id, const std::string& value) override {
        std::lock_guard lock(s_->mutex);
        if (ScriptedEvent* e = event()) e->progressFields.emplace_back(id, value);
    }
    void setPermille(int permille) override {
        std::lock_guard lock(s_->mutex);
        if (ScriptedEvent* e = event()) e->progressPermille.push_back(permille);
        ++updates_;
    }
    // Counts setPermille calls. With cancelAfter 3, the window reports cancelled from the third
    // update on.
    bool cancelled() const override {
        std::lock_guard lock(s_->mutex);
        return cancelAfter_ >= 0 && updates_ >= cancelAfter_;
    }
    void close() override {
        std::lock_guard lock(s_->mutex);
        if (ScriptedEvent* e = event()) e->progressClosed = true;
    }

private:
    ScriptedEvent* event() {
        // Callers hold the mutex. After clear() the generation differs, so a window from before
        // writes nothing, even if a new event sits at its old index.
        if (generation_ != s_->generation || index_ >= s_->events.size()) return nullptr;
        return &s_->events[index_];
    }
    std::shared_ptr<State> s_;
    size_t index_;
    unsigned generation_;
    int cancelAfter_;
    int updates_ = 0;
};

}  // namespace

ScriptedUi::ScriptedUi() : impl_(std::make_unique<Impl>()) {}
ScriptedUi::~ScriptedUi() = default;

// True only while message-box answers remain queued.
bool ScriptedUi::interactive() const {
    std::lock_guard lock(impl_->state->mutex);
    return !impl_->state->boxes.empty();
}

void ScriptedUi::answerMessageBox(int result) {
    std::lock_guard lock(impl_->state->mutex);
    impl_->state->boxes.push_back(result);
}
void ScriptedUi::answerDialog(DialogResult result) {
    std::lock_guard lock(impl_->state->mutex);
    impl_->state->dialogs.push_back(std::move(result));
}
void ScriptedUi::answerOpenFile(std::optional<std::string> path) {
    std::lock_guard lock(impl_->state->mutex);
    impl_->state->opens.push_back(std::move(path));
}
void ScriptedUi::answerSaveFile(std::optional<std::string> path) {
    std::lock_guard lock(impl_->state->mutex);
    impl_->state->saves.push_back(std::move(path));
}
void ScriptedUi::answerFolder(std::optional<std::string> path) {
    std::lock_guard lock(impl_->state->mutex);
    impl_->state->folders.push_back(std::move(path));
}
void ScriptedUi::cancelProgressAfter(int updates) {
    std::lock_guard lock(impl_->state->mutex);
    impl_->state->cancelAfter = updates;
}

// Returned without locking, so it must not be read while another thread is recording.
const std::vector<ScriptedEvent>& ScriptedUi::events() const { return impl_->state->events; }

void ScriptedUi::clear() {
    std::lock_guard lock(impl_->state->mutex);
    impl_->state->events.clear();
    ++impl_->state->generation;
}

int ScriptedUi::messageBox(const MessageBoxRequest& r) {
    ScriptedEvent e;
    e.kind = ScriptedEvent::MessageBox;
    e.title = r.caption;
    e.text = r.text;
    e.flags = r.flags;
    e.owner = r.owner;
    impl_->record(std::move(e));
    std::lock_guard lock(impl_->state->mutex);
    // Recording and answering take the lock separately. Without a queued answer the result is
    // MessageBoxDefault for the request's flags.
    return Impl::take(impl_->state->boxes).value_or(MessageBoxDefault(r.flags));
}

DialogResult ScriptedUi::dialog(const DialogRequest& r) {
    ScriptedEvent e;
    e.kind = ScriptedEvent::Dialog;
    e.title = r.title;
    e.text = r.text;
    e.owner = r.owner;
    e.dialog = r;
    impl_->record(std::move(e));
    std::optional<DialogResult> answer;
    {
        std::lock_guard lock(impl_->state->mutex);
        answer = Impl::take(impl_->state->dialogs);
    }
    DialogResult def = DefaultDialogResult(r);
    if (!answer) return def;
    // An answer that gives no control states gets the initial ones, with its
    // radio choice applied to the first group.
    if (answer->controls.empty()) {
        answer->controls = def.controls;
        if (answer->checkedRadio != 0) {
            bool seen = false;
            // For example, with radios 10 and 11, then a group, then radios 20 and 21,
            // checkedRadio 11 unchecks 10 and checks 11, leaving 20 and 21 as they were.
            for (auto& c : answer->controls) {
                if (c.kind == DialogControl::Radio) {
                    seen = true;
                    c.checked = c.id == answer->checkedRadio;
                } else if (c.kind == DialogControl::Group && seen) {
                    break;
                }
            }
        }
    }
    return *answer;
}

std::unique_ptr<ProgressWindow> ScriptedUi::progress(const ProgressRequest& r) {
    ScriptedEvent e;
    e.kind = ScriptedEvent::Progress;
    e.title = r.title;
    e.owner = r.owner;
    e.progress = r;
    size_t index = impl_->record(std::move(e));
    std::lock_guard lock(impl_->state->mutex);
    // The window takes the cancel threshold in force at this moment.
    return std::make_unique<ScriptedProgress>(impl_->state, index, impl_->state->cancelAfter);
}

std::optional<std::string> ScriptedUi::chooseFile(ScriptedEvent::Kind kind, const FileChooserRequest& r) {
    ScriptedEvent e;
    e.kind = kind;
    e.title = r.title;
    e.text = r.filter;
    e.owner = r.owner;
    e.fileChooser = r;
    impl_->record(std::move(e));
    std::lock_guard lock(impl_->state->mutex);
    auto& answers = kind == ScriptedEvent::OpenFile ? impl_->state->opens : impl_->state->saves;
    // A missing answer and a queued nullopt both mean no file was chosen. Only OpenFile reads the
    // opens queue; every other kind reads saves.
    return Impl::take(answers).value_or(std::nullopt);
}

std::optional<std::string> ScriptedUi::openFile(const FileChooserRequest& r) {
    return chooseFile(ScriptedEvent::OpenFile, r);
}

std::optional<std::string> ScriptedUi::saveFile(const FileChooserRequest& r) {
    return chooseFile(ScriptedEvent::SaveFile, r);
}

std::optional<std::string> ScriptedUi::chooseFolder(const FolderChooserRequest& r) {
    ScriptedEvent e;
    e.kind = ScriptedEvent::ChooseFolder;
    e.text = r.prompt;
    e.owner = r.owner;
    e.folder = r;
    impl_->record(std::move(e));
    std::lock_guard lock(impl_->state->mutex);
    return Impl::take(impl_->state->folders).value_or(std::nullopt);
}

// Nothing to dispatch, and no event is recorded.
void ScriptedUi::pump() {}

void ScriptedUi::beep(unsigned type) {
    ScriptedEvent e;
    e.kind = ScriptedEvent::Beep;
    // The beep type is kept in the event's flags.
    e.flags = type;
    impl_->record(std::move(e));
}

}  // namespace qor::platform
