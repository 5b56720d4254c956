// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The windows on a small scaled screen: at QT_SCALE_FACTOR=2 a 1280x1024 screen is 640x512
// window pixels, less than the main window as designed. The window, the About box and the
// manual stay inside the screen, the lists keep five rows, and the stored placement is the
// one on the screen.

#include <QListView>
#include <QScreen>
#include <QSettings>

#include "app/window_test_support.h"

using kalm::gui::frmListMenu;

class ScreenFitTest : public QObject, public kalm::test::FixtureFolder {
    Q_OBJECT

private slots:
    void init() { kalm::test::ResetProgramState(); }
    void cleanup() { kalm::test::DeleteWindows(); }

    void windowsFitTheScaledScreen() {
        QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->devicePixelRatio(), 2.0);
        const QRect room = screen->availableGeometry();
        QCOMPARE(room.size(), QSize(640, 512));

        MakeFolder();
        // A placement stored before the window learnt to fit, partly above the screen.
        QVERIFY(
            kalm::test::WriteBytes(Settings(), "[Kalmviewennl]\r\nListMenu=53,-12,534,536\r\n"));
        kalm::test::StartWindow(m_exe);
        QVERIFY2(room.contains(frmListMenu->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(frmListMenu->x())
                                .arg(frmListMenu->y())
                                .arg(frmListMenu->width())
                                .arg(frmListMenu->height())));
        for (const char* name : {"lbLangA", "lbLangB"}) {
            auto* list = kalm::test::Child<QListView>(name);
            QVERIFY2(list->viewport()->height() >= 5 * list->sizeHintForRow(0), name);
        }

        kalm::gui::ShowAboutBox();
        QVERIFY(room.contains(kalm::gui::frmAbout->frameGeometry()));
        kalm::gui::ShowManual();
        QVERIFY(room.contains(kalm::gui::Windows().Manual->frameGeometry()));

        frmListMenu->TermAppl();
        QSettings stored(Settings(), QSettings::IniFormat);
        const QStringList place =
            stored.value(QStringLiteral("Kalmviewennl/ListMenu")).toStringList();
        QCOMPARE(place.size(), 4);
        const QRect kept(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
        QVERIFY2(room.contains(kept), qPrintable(place.join(',')));
    }
};

int main(int argc, char** argv) {
    // One screen of 1280x1024 device pixels, shown at twice the size.
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screens.json"));
    if (!kalm::test::WriteBytes(
            screens, R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1280,)"
                     R"( "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    ScreenFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "screen_fit_test.moc"
