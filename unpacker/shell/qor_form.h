#pragma once
// The main form: caption "QOR", one panel filling the client area; a click
// on the panel runs the unpack flow.
#include <QLabel>
#include <QWidget>

#include "core/engines.h"
#include "qor/platform/window.h"

namespace qor {

// A raised panel with a centred caption that reports clicks.
class TPanel : public QLabel {
    Q_OBJECT
public:
    explicit TPanel(const QString& caption, QWidget* parent = nullptr);
signals:
    void Click();
protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class Tqorform : public QWidget {
    Q_OBJECT
public:
    explicit Tqorform(Engines& engines, QWidget* parent = nullptr);
    ~Tqorform() override;

    TPanel* Panel1() const { return panel_; }
    // The platform window that stands for this form as owner of the
    // libraries' own windows.
    platform::HWND Handle() const { return handle_; }

public slots:
    void Panel1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Engines& engines_;
    TPanel* panel_;
    platform::HWND handle_;
    bool placed_ = false;
};

}  // namespace qor
