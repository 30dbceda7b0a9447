#include "program.h"

#include <QtCore/QLibraryInfo>
#include <QtCore/QTimer>
#include <QtCore/QTranslator>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include "accessible.h"
#include "bus_service.h"
#include "environment.h"
#include "frm_about.h"
#include "frm_game.h"
#include "frm_splash.h"
#include "look.h"
#include "platform.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace vintobolt::ui {

namespace {

// A window counts as open from its showing to its closing; a closed one may
// still wait for its deletion.
template <class T>
T* open(const QPointer<T>& window)
{
    return window && window->isVisible() ? window.data() : nullptr;
}

// Closing a window that is not open does nothing.
template <class T>
void close(QPointer<T>& window)
{
    if (T* w = window.data()) {
        window = nullptr;
        w->close();
    }
}

}  // namespace

void setUpApplication()
{
    useUtf8CharacterType();
    quietReaderWarnings();
    QGuiApplication::setApplicationName("Vintobolt");
    QGuiApplication::setDesktopFileName(QStringLiteral(VINTOBOLT_APP_ID));
    QGuiApplication::setWindowIcon(QIcon(":/pictures/icon.svg"));

    // The game is played in Russian whatever the desktop's language, and so
    // are Qt's own texts: the context menus of the log and the selectors.
    // Without the translation installed they stay in English.
    auto* qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
}

Program::Program() { installAccessibleInterfaces(); }

// Whatever is still open goes with the program.
Program::~Program()
{
    delete gameWindow.data();
    delete splashWindow.data();
    delete aboutWindow.data();
}

FrmGame* Program::game() const { return open(gameWindow); }
FrmSplash* Program::splash() const { return open(splashWindow); }
FrmAbout* Program::about() const { return open(aboutWindow); }

void Program::showSplash()
{
    if (splash()) return;
    pictureSet.setDevicePixelRatio(qApp->devicePixelRatio());
    splashWindow = new FrmSplash(pictureSet.picture("title"));
    connect(splashWindow, &FrmSplash::finished, this, &Program::showGame);
    place(splashWindow);
    drawOnActivation(splashWindow);
    // The other pictures wait until the title card is on the screen, so that
    // nothing delays its first paint.
    connect(splashWindow, &FrmSplash::firstPainted, this, &Program::renderPictures);
    splashWindow->show();
}

void Program::place(QWidget* window)
{
    if (game()) playScreen = game()->screen();
    centre(window, playScreen ? playScreen.data() : QGuiApplication::primaryScreen());
}

// One picture per turn of the event loop, so the splash stays responsive to
// its click and its timer. A picture still missing when the game window is
// built is rendered then.
void Program::renderPictures()
{
    QTimer::singleShot(0, this, [this] {
        if (pictureSet.renderNext()) renderPictures();
    });
}

void Program::showGame()
{
    if (!game()) {
        pictureSet.setDevicePixelRatio(qApp->devicePixelRatio());
        gameWindow = new FrmGame(pictureSet);
        connect(gameWindow, &FrmGame::newGameAsked, this, &Program::newGame);
        connect(gameWindow, &FrmGame::aboutAsked, this, &Program::showAbout);
        // An open About comes forward at the press of «об игре», the click
        // after it finding it in front. A Wayland compositor that prevents
        // focus stealing (mutter) moves the keyboard to a window already
        // open only with a token that vouches for the player's input: the
        // surface under the pointer and the serial of the press, which its
        // grab keeps. Qt 6.4 asks for one with the serial of the last input,
        // which by the click is the release's.
        connect(gameWindow, &FrmGame::aboutPressed, this, [this] {
            aboutBroughtAtPress = about() != nullptr;
            if (aboutBroughtAtPress) bringAboutForward();
        });
        connect(gameWindow, &FrmGame::exitAsked, this, &Program::exitAll);
        // Exit and New game close the window once the program has let go of
        // it; a close it did not ask for (Alt+F4, the window manager's close
        // button) is the player's Exit. Qt would end the program then anyway
        // (About, transient for the game window, does not keep it going), but
        // this way every end closes the three windows in Exit's order.
        connect(gameWindow, &FrmGame::closing, this, [this, window = gameWindow.data()] {
            if (gameWindow == window) exitAll();
        });
        place(gameWindow);
        drawOnActivation(gameWindow);
    }
    gameWindow->show();
    gameWindow->activateWindow();
    // An About left open by New game goes with the new game window, over it.
    // (The window manager takes the parent once it manages the new window.)
    if (about() && about()->windowHandle()->transientParent() != gameWindow->windowHandle()) {
        setTransientParent(aboutWindow, gameWindow);
        aboutWindow->raise();
    }
}

void Program::newGame()
{
    // About stays open: on Wayland it would go with the window it is
    // transient for.
    if (about()) about()->windowHandle()->setTransientParent(nullptr);
    if (game()) playScreen = game()->screen();
    // For a moment no window is open; Qt ends the program for its last
    // window closed only if none is open when it gets to it, and by then the
    // splash is.
    close(gameWindow);
    showSplash();
}

void Program::showAbout()
{
    const bool broughtAtPress = std::exchange(aboutBroughtAtPress, false);
    if (!about()) {
        aboutWindow = new FrmAbout(pictureSet);
        // Closed from the keyboard, it hands the keyboard back to the game,
        // as the window system would not: the game window has no task-bar
        // entry to be found again by.
        connect(aboutWindow, &FrmAbout::closing, this, [this] {
            if (gameWindow && gameWindow->isVisible()) gameWindow->activateWindow();
        });
        place(aboutWindow);
        drawOnActivation(aboutWindow);
        // Above the game window, whichever of the two is clicked: the
        // window system stacks a window over its transient parent.
        if (gameWindow) setTransientParent(aboutWindow, gameWindow);
        aboutWindow->show();
        aboutWindow->raise();
        aboutWindow->activateWindow();
    } else if (!aboutWindow->isActiveWindow() && !broughtAtPress) {
        bringAboutForward();
    }
}

void Program::bringAboutForward()
{
    if (raisedOnlyWhenMapped()) {
        // A window mapped anew comes up on top there; the compositor places
        // it afresh, and xdg-shell lets no client say where.
        aboutWindow->hide();
        aboutWindow->show();
    }
    aboutWindow->raise();
    aboutWindow->activateWindow();
}

void Program::bringToFront(const QVariantMap& platformData)
{
    QWidget* front = game() ? static_cast<QWidget*>(game()) : splash();
    if (!front) front = about();
    if (!front) return;
    activate(front, platformData);
    if (about() && about() != front) about()->raise();
}

void Program::answerOtherStarts(BusService& bus)
{
    connect(&bus, &BusService::activateAsked, this, &Program::bringToFront);
}

void Program::exitAll()
{
    close(gameWindow);
    close(splashWindow);
    close(aboutWindow);
}

namespace {

// The answers the command line may ask for, and their short forms.
bool asksHelp(std::string_view argument) { return argument == "--help" || argument == "-h"; }
bool asksVersion(std::string_view argument) { return argument == "--version" || argument == "-v"; }
bool asksAnswer(std::string_view argument) { return asksHelp(argument) || asksVersion(argument); }

// Qt's own options (-platform, -style fusion, -session...) start with one
// dash; QApplication takes them out of the arguments. -h and -v are the
// game's.
bool hasQtOptions(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '-' && argv[i][1] != '\0' && !asksAnswer(argv[i])) return true;
    return false;
}

// Whether the arguments choose Qt's platform themselves.
bool choosesPlatform(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]) == "--platform") return true;
    return false;
}

bool asksAnyAnswer(int argc, char* argv[])
{
    return std::any_of(argv + 1, argv + argc, [](const char* argument) { return asksAnswer(argument); });
}

// Qt's messages while a QApplication takes its options out of the command
// line (the runtime directory not set, and the like) wait until the program
// knows whether it only answers the command line: then they are dropped, and
// so is what Qt writes until the answer is out, as the answer is all the
// program writes; else they go out as Qt would have written them. A fatal
// one goes out at once, with those before it.
class HeldQtMessages {
public:
    HeldQtMessages() { before = qInstallMessageHandler(hold); }
    ~HeldQtMessages() { release(); }
    HeldQtMessages(const HeldQtMessages&) = delete;
    HeldQtMessages& operator=(const HeldQtMessages&) = delete;

    void drop()
    {
        dropping = true;
        messages.clear();
    }

    // What is held goes out, and Qt writes as before.
    static void release()
    {
        if (std::exchange(released, true)) return;
        qInstallMessageHandler(before);
        for (const Message& message : std::exchange(messages, {})) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
            before(message.type, context, message.text);
        }
    }

private:
    struct Message {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (dropping && type != QtFatalMsg) return;
        messages.append({type, context.category, text});
        if (type == QtFatalMsg) release();
    }

    static inline QtMessageHandler before = nullptr;
    static inline bool dropping = false;
    static inline bool released = false;
    static inline QList<Message> messages;
};

}  // namespace

std::optional<int> answerCommandLine(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (asksAnswer(argument)) continue;
        const std::string what = argument.starts_with('-') ? "неизвестный параметр" : "лишний аргумент";
        std::fputs(("vintobolt: " + what + " «" + argv[i] + "»; справка: vintobolt --help\n").c_str(), stderr);
        return 2;
    }
    if (argc < 2) return std::nullopt;
    if (asksVersion(argv[1]))
        std::fputs("vintobolt " VINTOBOLT_VERSION "\n", stdout);
    else
        std::fputs("Использование: vintobolt [-h | --help | -v | --version]\n"
                   "Текстовое приключение на русском языке; без параметров открывает игру.\n",
                   stdout);
    return 0;
}

int run(int argc, char* argv[], const std::function<void(Program&)>& started)
{
    // Before QApplication, which needs a display: an answer needs none. With
    // Qt's own options among them, the arguments are read once Qt has taken
    // its own.
    const bool qtOptions = hasQtOptions(argc, argv);
    if (!qtOptions)
        if (const std::optional<int> answered = answerCommandLine(argc, argv)) return *answered;
    // Without a desktop Qt would abort, with a core dump: one line instead,
    // and a plain failure. Qt's options around an answer are taken out all
    // the same, on the platform that needs no display.
    const QString noDesktop = choosesPlatform(argc, argv) ? QString() : whyNoDesktop();
    const bool answersWithoutDesktop = !noDesktop.isEmpty() && qtOptions && asksAnyAnswer(argc, argv);
    if (!noDesktop.isEmpty() && !answersWithoutDesktop) {
        std::fprintf(stderr, "%s\n", qPrintable(noDesktop));
        return 1;
    }
    if (answersWithoutDesktop) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Read before QApplication, which takes the startup id out of the
    // environment.
    const QVariantMap platformData = platformDataFromEnvironment();
    HeldQtMessages heldQtMessages;
    QApplication app(argc, argv);
    if (const std::optional<int> answered = answerCommandLine(argc, argv)) {
        heldQtMessages.drop();
        return *answered;
    }
    // An answer's option was the value of one of Qt's ("-qwindowtitle -v").
    if (answersWithoutDesktop) {
        heldQtMessages.drop();
        std::fprintf(stderr, "%s\n", qPrintable(noDesktop));
        return 1;
    }
    heldQtMessages.release();
    setUpApplication();
    Program program;
    BusService bus;
    program.answerOtherStarts(bus);
    if (bus.handOver(platformData)) return 0;
    program.showSplash();
    if (started) started(program);
    return app.exec();
}

}  // namespace vintobolt::ui
