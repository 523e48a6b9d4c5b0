#include "qor_form.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <exception>

#include "core/dispatcher.h"
#include "core/messages.h"
#include "core/unpack_flow.h"
#include "qor/platform/ui.h"

namespace qor {
namespace {

// Left, top and outer size of the form, in pixels at 96 pixels per inch.
constexpr int kLeft = 339;
constexpr int kTop = 329;
constexpr int kOuterWidth = 150;
constexpr int kOuterHeight = 120;
constexpr int kBevelWidth = 4;

QFont SansSerif(int pixelHeight) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

TPanel::TPanel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setObjectName(QStringLiteral("Panel1"));
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(kBevelWidth);
    setFont(SansSerif(19));
}

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Click();
}

Tqorform::Tqorform(Engines& engines, QWidget* parent)
    : QWidget(parent),
      engines_(engines),
      panel_(nullptr),
      handle_(platform::CreatePlatformWindow([](platform::HWND, uint32_t, platform::WPARAM,
                                                platform::LPARAM) -> platform::LRESULT { return 0; })) {
    setObjectName(QStringLiteral("qorform"));
    setWindowTitle(FromView(messages::kFormCaption));
    setFont(SansSerif(11));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panel_ = new TPanel(FromView(messages::kPanelCaption), this);
    layout->addWidget(panel_);
    connect(panel_, &TPanel::Click, this, &Tqorform::Panel1Click);
    move(kLeft, kTop);
    resize(kOuterWidth, kOuterHeight);
}

Tqorform::~Tqorform() { platform::DestroyWindow(handle_); }

void Tqorform::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_) return;
    placed_ = true;
    // The outer size includes the frame that the window manager adds.
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(kOuterWidth - frame.width(), kOuterHeight - frame.height());
    move(kLeft, kTop);
}

void Tqorform::Panel1Click() {
    try {
        RunUnpackFlow(engines_, handle_);
    } catch (const std::exception& error) {
        // An engine that does not guard its own failures: the error is shown
        // as the application's default handler would, and the folder is not
        // opened.
        ShowMessage(error.what(), platform::MB_ICONSTOP);
    }
}

}  // namespace qor
