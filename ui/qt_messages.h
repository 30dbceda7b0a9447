#pragma once
// Qt's messages, where the game has a say in them: those Qt writes while the
// command line is read, held until the program knows whether it only answers
// it; and Qt's warnings that tell nothing of the game (a screen reader's
// late answer to a key, a closed window's text input), kept off the
// standard error.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/qlogging.h>

namespace vintobolt::ui {

// Qt's messages while a QApplication takes its options out of the command
// line (the runtime directory not set, and the like) wait until the program
// knows whether it only answers the command line: then they are dropped, and
// so is what Qt writes until the answer is out, as the answer is all the
// program writes; else they go out as Qt would have written them. A fatal
// one goes out at once, with those before it. One at a time.
class HeldQtMessages {
public:
    HeldQtMessages();
    ~HeldQtMessages() { release(); }
    HeldQtMessages(const HeldQtMessages&) = delete;
    HeldQtMessages& operator=(const HeldQtMessages&) = delete;

    // What is held is dropped, and so is what comes until the release.
    void drop();
    // What is held goes out, and Qt writes as before.
    static void release();

private:
    struct Message {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text);

    static inline QtMessageHandler before = nullptr;
    static inline bool dropping = false;
    static inline bool released = false;
    static inline QList<Message> messages;
};

// Keeps Qt's false alarms off the standard error: its warnings that a screen
// reader answered a key late, its AT-SPI bridge's notes on what a reader
// asked of it that it leaves undone, and its warning that the text input
// left a window the program had closed; every other message goes on to the
// handler set before. Installing it again changes nothing.
void quietFalseAlarms();

}  // namespace vintobolt::ui
