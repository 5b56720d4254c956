// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the main window, the About box and the splash reads on a dark palette: a
// contrast of at least 4.5:1 between its colour and the colour behind it.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyleFactory>

#include "app/window_test_support.h"
#include "program/contrast.h"
#include "program/text_colour.h"

namespace {

// A dark palette as the desktops' dark themes have it.
QPalette DarkPalette() {
    QPalette dark;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    // The disabled group is left alone, which suits TextsOf, as it skips disabled widgets.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::Window, window);
        dark.setColor(group, QPalette::WindowText, text);
        dark.setColor(group, QPalette::Base, base);
        dark.setColor(group, QPalette::AlternateBase, window);
        dark.setColor(group, QPalette::Text, text);
        dark.setColor(group, QPalette::Button, window);
        dark.setColor(group, QPalette::ButtonText, text);
        dark.setColor(group, QPalette::ToolTipBase, base);
        dark.setColor(group, QPalette::ToolTipText, text);
        dark.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        dark.setColor(group, QPalette::HighlightedText, Qt::black);
        dark.setColor(group, QPalette::PlaceholderText, QColor(128, 128, 128));
        dark.setColor(group, QPalette::Link, QColor(42, 130, 218));
    }
    return dark;
}

// The colour behind `widget`: that of the nearest one, itself included, that paints its own
// background.
QColor Behind(const QWidget* widget) {
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        // A window ends the climb at the latest, even if it does not fill its background
        // automatically. The role is asked of the widget found, not of the one the search began
        // with.
        if (at->autoFillBackground() || at->isWindow())
            return at->palette().color(at->backgroundRole());
    }
    return {};
}

// `what` serves only the failure message, so that a poor contrast can be traced to its widget or
// row.
struct ShownText {
    QString what;
    QColor text;
    QColor background;
};

// The texts `window` shows, each with its colour and the colour behind it.
QList<ShownText> TextsOf(QWidget* window) {
    QList<ShownText> texts;
    // findChildren searches all levels below the window but leaves out the window itself, hence
    // the prepend.
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        // isVisibleTo tells whether the widget would show if `window` did, so hidden parts are
        // skipped whether or not the window is on screen yet.
        if (!widget->isVisibleTo(window) || !widget->isEnabled()) continue;
        const QPalette& p = widget->palette();
        const QString name = widget->objectName();
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            // A label usually has no background of its own, so its colour is measured against
            // whatever lies behind it.
            texts.append({name, p.color(label->foregroundRole()), Behind(label)});
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                   button && !button->text().isEmpty()) {
            // Buttons, unlike labels, paint their own face, so the palette's Button colour is the
            // background and no ancestor is asked.
            texts.append({name, p.color(QPalette::ButtonText), p.color(QPalette::Button)});
        } else if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
            texts.append({name, p.color(QPalette::Text), p.color(QPalette::Base)});
        } else if (auto* list = qobject_cast<QAbstractItemView*>(widget); list && list->model()) {
            // The limit of 200 rows keeps a long word list from dominating the run.
            for (int row = 0; row < list->model()->rowCount() && row < 200; ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                const QVariant colour = index.data(Qt::ForegroundRole);
                // A row may bring its own colour from the model; without one the view draws it in
                // the palette's Text colour.
                const QColor text =
                    colour.isValid() ? colour.value<QBrush>().color() : p.color(QPalette::Text);
                texts.append({name + QStringLiteral(" row ") + QString::number(row), text,
                              p.color(QPalette::Base)});
            }
        } else if (qobject_cast<QMenuBar*>(widget)) {
            texts.append({name, p.color(QPalette::WindowText), p.color(QPalette::Window)});
        }
        // The palette is the whole truth only where no style sheet gives a colour.
        if (widget->styleSheet().contains(QStringLiteral("color")))
            texts.append({name + QStringLiteral(" (style sheet)"), Qt::black, Qt::black});
    }
    return texts;
}

void VerifyReadable(QWidget* window) {
    const QList<ShownText> texts = TextsOf(window);
    // Without a minimum, a window in which no text was found would pass, because the loop below
    // would have nothing to check.
    QVERIFY(texts.size() >= 2);
    for (const ShownText& shown : texts) {
        const double contrast = kalm::gui::Contrast(shown.text, shown.background);
        // Entries for style sheets that set a colour are black on black, a contrast of 1, so they
        // fail here by design. A failing QVERIFY2 returns from this helper only: the test is
        // marked as failed, but its caller goes on.
        QVERIFY2(contrast >= kalm::ReadableContrast,
                 qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                .arg(shown.what, shown.text.name(), shown.background.name())
                                .arg(contrast, 0, 'f', 2)));
    }
}

}  // namespace

class DarkPaletteTest : public QObject, public kalm::test::FixtureFolder {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Fusion draws from the application palette on every platform, whereas a native style may
        // use colours of its own. Both are set before any window exists.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
    }
    void init() { kalm::test::ResetProgramState(); }
    void cleanup() { kalm::test::DeleteWindows(); }

    // The ratio is (lighter + 0.05) / (darker + 0.05), taken on relative luminance. Black on white
    // gives 1.05 / 0.05 = 21; pure red has luminance 0.2126, so 1.05 / 0.2626 is just under 4.0.
    // Grey 118 gives about 4.54, slightly above the 4.5 limit.
    void contrastRatios_data() {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("the same") << QColor(53, 53, 53) << QColor(53, 53, 53) << 1.0;
        QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
        QTest::newRow("grey 118 on white") << QColor(118, 118, 118) << QColor(Qt::white) << 4.54;
    }

    void contrastRatios() {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        QVERIFY(qAbs(kalm::gui::Contrast(first, second) - ratio) < 0.01);
        // Swapping the colours must not change the ratio, so callers need not know which one is
        // lighter.
        QVERIFY(qAbs(kalm::gui::Contrast(second, first) - ratio) < 0.01);
    }

    void mainWindowAndAboutBoxRead() {
        MakeFolder();
        kalm::test::StartWindow(m_exe);
        // An entry with its grammar lines, too.
        kalm::test::Child<QAction>("ShowGrammar1")->trigger();
        VerifyReadable(kalm::gui::frmListMenu);
        // The About box is opened first, because frmAbout is read only after this call.
        kalm::gui::ShowAboutBox();
        VerifyReadable(kalm::gui::frmAbout);
    }

    void splashReads() {
        auto* splash = new kalm::gui::TfrmSplash;
        splash->show();
        VerifyReadable(splash);
        // This is reached even when a contrast fails, since the failed check leaves VerifyReadable
        // and not this function.
        delete splash;
    }
};

QTEST_MAIN(DarkPaletteTest)
#include "dark_palette_test.moc"
