#pragma once
// The About box: modeless, one instance at a time, re-created where the last one was closed.

#include <QPointer>
#include <QWidget>

#include "app/identity.h"

class QLabel;
class QPlainTextEdit;

namespace kalm::gui {

class TfrmAbout : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();

    QLabel* m_copyright = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};

// The About box while one exists, whether it has been created, and where the last one was.
extern QPointer<TfrmAbout> frmAbout;
extern bool AboutCreated;
extern Placement AboutPlacement;

// The Help menu's About command: shows the existing box or creates a new one.
void ShowAboutBox();

}  // namespace kalm::gui
