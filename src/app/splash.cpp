#include "app/splash.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "dictionary/store.h"
#include "languages/slot_text.h"
#include "program/about_text.h"
#include "program/identity.h"
#include "program/pictures.h"

namespace kalm::gui {

QPointer<TfrmSplash> frmSplash;

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(QStringLiteral("TfrmSplash { background: palette(window); }"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(3);

    // Shape1 is the teal frame around the picture area.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Shape1"));
    frame->setStyleSheet(QStringLiteral("#Shape1 { border: 3px solid teal; }"));
    Shape1 = frame;
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(8, 4, 8, 8);
    inner->setSpacing(4);

    m_copyright = MakeLabel(frame, "lblCopyright");
    m_copyright->setText(QString::fromLatin1(CopyrightText.data(), CopyrightText.size()));
    m_copyright->setStyleSheet(QStringLiteral("color: red;"));
    QFont copyrightFont(QStringLiteral("Courier New"), 9, QFont::Bold);
    m_copyright->setFont(copyrightFont);
    m_copyright->setAlignment(Qt::AlignRight);
    inner->addWidget(m_copyright);

    Logo = MakeLabel(frame, "Logo");
    Logo->setPixmap(LogoPicture(QSize(253, 224)));
    Logo->setAlignment(Qt::AlignCenter);
    Logo->setMinimumSize(253, 224);
    inner->addWidget(Logo, 1);

    auto* progressLine = new QHBoxLayout;
    Progress1 = MakeLabel(frame, "Progress1");
    Progress1->setAlignment(Qt::AlignCenter);
    Progress2 = MakeLabel(frame, "Progress2");
    Progress2->setForegroundRole(QPalette::Highlight);
    progressLine->addWidget(Progress1, 1);
    progressLine->addWidget(Progress2, 1);
    inner->addLayout(progressLine);

    ProgressBar1 = new QProgressBar(frame);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(16);
    inner->addWidget(ProgressBar1);
    outer->addWidget(frame, 1);

    Label1 = MakeLabel(this, "Label1");
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    Label1->setStyleSheet(QStringLiteral("color: navy;"));
    QFont titleFont = Label1->font();
    titleFont.setBold(true);
    titleFont.setPointSize(9);
    Label1->setFont(titleFont);
    outer->addWidget(Label1);

    setFixedSize(281 + 10, 323 + 10);
    FormCreate();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

TfrmSplash::~TfrmSplash() {
    if (Splash().frmSplash == this) Splash().frmSplash = nullptr;
    Splash().SplashActive = false;
}

void TfrmSplash::FormCreate() {
    Splash().SplashActive = true;
    Splash().frmSplash = this;
    Progress1->setText(QStringLiteral("Loading........."));
    Progress2->setText(QStringLiteral("...."));
    ProgressBar1->setMinimum(Store().ProgressMin);
    int maximum = Store().ProgressMax;
    if (maximum == 0) maximum = 12000;
    ProgressBar1->setMaximum(maximum);
    ProgressBar1->setValue(0);
    const std::string& title = Splash().ApplicationTitle;
    Label1->setText(ProgramText(App().Lang, title));
    Logo->setAccessibleName(Label1->text());
    ProgressBar1->setAccessibleName(Progress1->text());
}

void TfrmSplash::SetTitle(std::string_view text) { Label1->setText(ProgramText(App().Lang, text)); }

void TfrmSplash::SetPhase(std::string_view text) {
    Progress1->setText(SlotText(App().Lang, text));
    ProgressBar1->setAccessibleName(Progress1->text());
}

void TfrmSplash::SetCounter(std::string_view text) {
    Progress2->setText(SlotText(App().Lang, text));
}

void TfrmSplash::SetBarMaximum(int maximum) {
    ProgressBar1->setMaximum(qMax(maximum, ProgressBar1->minimum()));
}

void TfrmSplash::SetBarPosition(int position) { ProgressBar1->setValue(position); }

void TfrmSplash::ProcessPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace kalm::gui
