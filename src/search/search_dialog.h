#pragma once
// The search dialog: sets the search text that narrows the main window's word list, and
// keeps the main window's search label in step with it.

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kalm::gui {

class TfrmSearch : public QDialog {
    Q_OBJECT
public:
    // `lblSearch` is the main window's label that shows the active search text.
    explicit TfrmSearch(QLabel* lblSearch, QWidget* parent = nullptr);

public slots:
    void btnSearchClick();
    void BitBtn1Click();

private:
    void FormCreate();
    void ShowSearchLabel();

    QPointer<QLabel> m_lblSearch;
    QLabel* lbText = nullptr;
    QLineEdit* edSearch = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* lbDesc = nullptr;
    QLabel* lbRefused = nullptr;  // says which typed characters language A cannot hold
};

// The main window's search label: the prefix in the interface language, then the search
// text in language A's code page.
// Shows `text` in the main window's search label, whole in its hint.
void ShowInSearchLabel(QLabel* label, const QString& text);

QString SearchLabelText(int lang, int langA, const std::string& searchText);

}  // namespace kalm::gui
