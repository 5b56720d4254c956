// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/splash.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "app/termination_signals.h"
#include "app/windows.h"
#include "dictionary/store.h"
#include "languages/captions.h"
#include "languages/messages.h"
#include "languages/slot_text.h"
#include "languages/text_tables.h"
#include "program/about_text.h"
#include "program/identity.h"
#include "program/pictures.h"
#include "program/text_colour.h"

namespace kalm::gui {

// Builds the start-up window and turns the progress calls of the loading into label texts and bar
// positions. The constructor lays out the widgets, fixes the size and activates the layout before
// it calls FormCreate, because ShowPhase measures its text against the label's real width.
// FormCreate registers the window in the shared splash state and fills in the first texts, and the
// destructor withdraws it again. SplashFolderWait reports a wait through the active splash and
// keeps the event loop turning meanwhile.
QPointer<TfrmSplash>& frmSplash = Windows().Splash;

namespace {

constexpr int PhaseLines = 2;

QLabel* MakeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // With Qt's automatic format a text that looks like markup would be rendered as such; plain
    // text shows it as it is.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    // Showing the splash leaves the keyboard focus in the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(QStringLiteral("TfrmSplash { background: palette(window); }"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(5, 5, 5, 5);
    outer->setSpacing(3);

    // Shape1 is the teal frame around the picture area.
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Shape1"));
    // The selector ties the border to this one frame by its object name; a rule without a selector
    // would reach the labels inside it as well.
    frame->setStyleSheet(QStringLiteral("#Shape1 { border: 3px solid teal; }"));
    Shape1 = frame;
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(8, 4, 8, 8);
    inner->setSpacing(4);

    m_copyright = MakeLabel(frame, "lblCopyright");
    m_copyright->setText(QString::fromLatin1(CopyrightText.data(), CopyrightText.size()));
    SetTextColour(*m_copyright, Qt::red);
    QFont copyrightFont(QStringLiteral("Courier New"), 9, QFont::Bold);
    m_copyright->setFont(copyrightFont);
    m_copyright->setAlignment(Qt::AlignRight);
    inner->addWidget(m_copyright);

    // The logo gives up a little of its designed height so that the phase line has the
    // whole width and two lines: the phase lines of some languages are longer than the room
    // beside the counter.
    Logo = MakeLabel(frame, "Logo");
    Logo->setPixmap(LogoPicture(QSize(226, 200)));
    Logo->setAlignment(Qt::AlignCenter);
    Logo->setMinimumSize(226, 200);
    inner->addWidget(Logo, 1);

    Progress1 = MakeLabel(frame, "Progress1");
    Progress1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Progress1->setWordWrap(true);
    // Lines of Thai, drawn in a fallback font, are taller than lines of Latin letters.
    const QFontMetrics phaseMetrics = Progress1->fontMetrics();
    int phaseHeight = 0;
    // Both lines of a sample are measured as one text, so that the spacing between them counts.
    // The taller sample sets a fixed height, and the logo above keeps its size whether a phase
    // takes one line or two.
    for (const QString& sample : {QStringLiteral("Ag"), QString::fromUtf8("กำลังโหลด")}) {
        QStringList lines;
        for (int line = 0; line < PhaseLines; ++line) lines << sample;
        phaseHeight = qMax(
            phaseHeight,
            phaseMetrics.boundingRect(QRect(0, 0, 1000, 10000), 0, lines.join(QLatin1Char('\n')))
                .height());
    }
    Progress1->setFixedHeight(phaseHeight);
    inner->addWidget(Progress1);

    auto* barLine = new QHBoxLayout;
    barLine->setSpacing(6);
    ProgressBar1 = new QProgressBar(frame);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(16);
    Progress2 = MakeLabel(frame, "Progress2");
    SetTextColour(*Progress2, Progress2->palette().color(QPalette::Highlight));
    Progress2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the largest count of a dictionary, "16000/16000".
    Progress2->setMinimumWidth(
        Progress2->fontMetrics().horizontalAdvance(QStringLiteral("16000/16000")));
    barLine->addWidget(ProgressBar1, 1);
    barLine->addWidget(Progress2);
    inner->addLayout(barLine);
    outer->addWidget(frame, 1);

    Label1 = MakeLabel(this, "Label1");
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    SetTextColour(*Label1, QColor(0, 0, 128));
    QFont titleFont = Label1->font();
    titleFont.setBold(true);
    titleFont.setPointSize(9);
    Label1->setFont(titleFont);
    outer->addWidget(Label1);

    // The added 10 equals the outer layout's margins of 5 on both sides: 291 by 333 in all.
    setFixedSize(281 + 10, 323 + 10);
    // The labels' widths are known before the first phase line comes.
    layout()->activate();
    FormCreate();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Needs the fixed size set above, since rect() gives the offset to the middle; without a
        // primary screen the position is left alone.
        move(screen->availableGeometry().center() - rect().center());
    }
}

TfrmSplash::~TfrmSplash() {
    // Withdrawn only while the pointer still names this window, so that the registration of
    // another one stays.
    if (Splash().frmSplash == this) Splash().frmSplash = nullptr;
    Splash().SplashActive = false;
}

void TfrmSplash::FormCreate() {
    Splash().SplashActive = true;
    Splash().frmSplash = this;
    ShowPhase(QStringLiteral("Loading........."));
    Progress2->setText(QStringLiteral("...."));
    ProgressBar1->setMinimum(Store().ProgressMin);
    int maximum = Store().ProgressMax;
    // With minimum and maximum both 0 Qt shows a busy indicator instead of a growing bar, so 12000
    // serves until SetBarMaximum gives another value.
    if (maximum == 0) maximum = 12000;
    ProgressBar1->setMaximum(maximum);
    ProgressBar1->setValue(0);
    const std::string& title = Splash().ApplicationTitle;
    Label1->setText(ProgramText(App().Lang, title));
    Logo->setAccessibleName(Label1->text());
    ProgressBar1->setAccessibleName(m_phase);
}

void TfrmSplash::ShowPhase(const QString& text) {
    m_phase = text;
    const QRect room = Progress1->contentsRect();
    const QFontMetrics metrics = Progress1->fontMetrics();
    // Wraps the text at the label's width into ample height, so the result tells the height it
    // really needs; a single word wider than the label shows in the width instead.
    const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 10000),
                                              Qt::AlignHCenter | Qt::TextWordWrap, text);
    // A line too long even for two lines keeps its start and its end.
    const bool fits = needed.width() <= room.width() && needed.height() <= room.height();
    Progress1->setText(fits ? text : metrics.elidedText(text, Qt::ElideMiddle, room.width()));
    // The bar's accessible name carries the whole phase, also when the label shows it cut.
    ProgressBar1->setAccessibleName(m_phase);
}

void TfrmSplash::SetTitle(std::string_view text) { Label1->setText(ProgramText(App().Lang, text)); }

void TfrmSplash::SetPhase(std::string_view text) { ShowPhase(SlotText(App().Lang, text)); }

void TfrmSplash::SetCounter(std::string_view text) {
    Progress2->setText(SlotText(App().Lang, text));
}

void TfrmSplash::SetBarMaximum(int maximum) {
    // Qt would pull the minimum down to a smaller maximum; with a minimum of 1, a maximum of 0 is
    // taken as 1.
    ProgressBar1->setMaximum(qMax(maximum, ProgressBar1->minimum()));
}

void TfrmSplash::SetBarPosition(int position) { ProgressBar1->setValue(position); }

// Runs whatever is pending, not just the splash's repaint, so other handlers can run in the middle
// of the caller's work.
void TfrmSplash::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void SplashFolderWait::Waiting() {
    if (ProgressSink* splash = ActiveSplash()) {
        splash->SetPhase(ShownMessage(Languages(), MsgFolderWait, App().Lang));
    }
    // Runs with or without a splash; it also lets the new phase line be painted.
    QCoreApplication::processEvents();
}

bool SplashFolderWait::KeepWaiting() {
    // Events go first, so that a termination request noted while they run ends the wait in this
    // same call.
    QCoreApplication::processEvents();
    return !TerminationRequested();
}

}  // namespace kalm::gui
