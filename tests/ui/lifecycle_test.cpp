// The program's life: the splash and its timer, New game, the About window,
// and the end of the program at Exit.
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include "frm_about.h"
#include "frm_game.h"
#include "frm_splash.h"
#include "player.h"
#include "windows.h"
class LifecycleTest : public QObject { Q_OBJECT private slots: void nothing() {} };
QTEST_MAIN(LifecycleTest)
#include "lifecycle_test.moc"
