// Hostile texts in the real selectors of the game window: typed key by key
// where a keyboard can produce them, pasted where only a paste can (control
// characters, line breaks, broken UTF-8, a megabyte). Execute and Go then
// answer with silence: the log, the lists, the caption and the buttons stay
// as they were, and every selector keeps its text exactly.

#include <QtCore/QMimeData>
#include <QtCore/QStringDecoder>
#include <QtGui/QClipboard>
#include <QtWidgets/QLabel>

#include "frm_game.h"
#include "hostile_texts.h"
#include "player.h"
#include "program.h"

using namespace vintobolt::testing;
using vintobolt::ui::FrmGame;
using vintobolt::ui::Program;

namespace {

enum class Entry { typed, pasted, set };

}  // namespace
Q_DECLARE_METATYPE(Entry)

class HostileTextTest : public QObject {
    Q_OBJECT

private:
    Program* program = nullptr;
    FrmGame* game = nullptr;


    // What the window shows: the log, the caption, the buttons, every
    // selector's text and list.
    struct Shown {
        QString log, caption;
        bool execute, go;
        QStringList texts;
        QList<QStringList> lists;
        bool operator==(const Shown&) const = default;
    };
    Shown shown() const
    {
        Shown s{logOf(game), child<QLabel>(game, "placeCaption")->text(),
                button(game, "executeButton")->isEnabled(),
                button(game, "goButton")->isEnabled(), {}, {}};
        for (const char* name : {"objectSelector", "actionSelector", "placeSelector"}) {
            QComboBox* b = box(game, name);
            s.texts << b->currentText();
            QStringList items;
            for (int i = 0; i < b->count(); ++i) items << b->itemText(i);
            s.lists << items;
        }
        return s;
    }

    // Puts the text into the selector's field over what it shows.
    static void enter(QComboBox* selector, const QString& text, Entry how)
    {
        QLineEdit* field = selector->lineEdit();
        switch (how) {
        case Entry::typed: {
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
            bool ascii = true;
            for (const QChar ch : text) ascii = ascii && ch.unicode() < 0x7f && ch.isPrint();
            if (ascii) {
                QTest::keyClicks(field, text);
                break;
            }
            // A character at a time, as a keyboard layout or an input method
            // hands them over: a surrogate pair is one key.
            for (qsizetype i = 0; i < text.size(); ++i) {
                const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
                const QString key = text.mid(i, n);
                QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, key, Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, key, Qt::NoModifier);
                i += n - 1;
            }
            break;
        }
        case Entry::pasted:
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            break;
        case Entry::set:
            field->setText(text);
            break;
        }
    }

    // The clipboard as another program leaves it: plain text, in bytes that
    // need not be UTF-8.
    static void copyToClipboard(const QByteArray& bytes)
    {
        auto* data = new QMimeData;
        data->setData("text/plain;charset=utf-8", bytes);
        data->setData("text/plain", bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }

private slots:
    void initTestCase() { fastDoubleClick(); }
    void init() { QVERIFY(openGame(program, game)); }
    void cleanup() { closeAll(program); }

    void silence_data();
    void silence();
};

void HostileTextTest::silence_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Entry>("how");
    QTest::addColumn<bool>("glued");  // also next to each selector's real word

    int row = 0;
    for (const HostileText& text : hostileTexts()) {
        const QByteArray bytes(text.bytes.data(), qsizetype(text.bytes.size()));
        // The tags stay printable: the hex of the bytes after the row number.
        QTest::addRow("%d: %s", ++row, bytes.toHex(' ').constData())
            << bytes << (text.typeable ? Entry::typed : Entry::pasted) << !bytes.isEmpty();
    }
    for (bool keyFirst : {true, false}) {
        const std::string huge = hugeText(keyFirst);
        QTest::addRow("a megabyte, the key %s", keyFirst ? "first" : "last")
            << QByteArray(huge.data(), qsizetype(huge.size())) << Entry::pasted << false;
    }
    // Half a surrogate pair comes from no UTF-8 text, but a program that
    // speaks UTF-16 can hand one over.
    const QString lone = QString(QChar(0xd83d)) + QStringLiteral("баня") + QChar(0xdc00);
    QTest::newRow("lone surrogates") << lone.toUtf8() << Entry::set << true;
}

void HostileTextTest::silence()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Entry, how);
    QFETCH(bool, glued);
    // A row set directly holds the lone surrogates, which no bytes can carry.
    const QString lone = QString(QChar(0xd83d)) + QStringLiteral("баня") + QChar(0xdc00);

    // Each selector in turn gets the text, the others a word that would
    // make a command with the right one: only the hostile text keeps it from
    // answering.
    struct Target {
        const char* name;
        const char* word;   // a real word for this selector
        const char* other;  // the selector that gets its partner
        const char* partner;
    };
    const Target targets[] = {
        {"objectSelector", "комната", "actionSelector", "осмотреть"},
        {"actionSelector", "осмотреть", "objectSelector", "комната"},
        {"placeSelector", "баня", "objectSelector", "объект"},
    };
    for (const Target& target : targets) {
        // The text alone, and glued after and before the selector's word;
        // pasted bytes are glued as bytes, as the clipboard would hold them.
        struct Variant {
            QString text;
            QByteArray paste;
        };
        QList<Variant> variants;
        const QByteArray word(target.word);
        if (how == Entry::set) {
            variants << Variant{lone, {}} << Variant{target.word + lone, {}}
                     << Variant{lone + target.word, {}};
        } else {
            QList<QByteArray> forms{bytes};
            if (glued) forms << word + bytes << bytes + word;
            // What the field is to show: the typed characters as they are (a
            // leading byte-order mark included), or what the clipboard hands over.
            QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            for (const QByteArray& form : forms) {
                if (how == Entry::typed) {
                    variants << Variant{decode.decode(form), form};
                } else {
                    copyToClipboard(form);
                    variants << Variant{QGuiApplication::clipboard()->text(), form};
                }
            }
        }
        for (const auto& [variant, paste] : variants) {
            const QString where =
                QStringLiteral("%1 with %2 characters").arg(target.name).arg(variant.size());
            box(game, target.other)->setEditText(QString::fromUtf8(target.partner));
            if (how == Entry::pasted) copyToClipboard(paste);
            enter(box(game, target.name), variant, how);
            QCOMPARE(box(game, target.name)->currentText(), variant);
            const Shown before = shown();

            QTest::mouseClick(button(game, "executeButton"), Qt::LeftButton);
            QTest::mouseClick(button(game, "goButton"), Qt::LeftButton);
            const Shown after = shown();
            QVERIFY2(after.log == before.log, qPrintable(where + ": the log changed"));
            QVERIFY2(after.texts == before.texts, qPrintable(where + ": a selector's text changed"));
            QVERIFY2(after == before, qPrintable(where + ": the window changed"));
        }
    }
    QCOMPARE(box(game, "objectSelector")->count(), 5);
    QCOMPARE(box(game, "actionSelector")->count(), 5);
    QCOMPARE(box(game, "placeSelector")->count(), 7);
}

QTEST_MAIN(HostileTextTest)
#include "hostile_text_test.moc"
