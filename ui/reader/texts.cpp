/*
 * Turns game text into speech text by regular-expression passes whose order matters; neither
 * function changes its argument or keeps anything between calls but its patterns.
 */
#include "texts.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace vintobolt::ui {

QString spoken(const QString& logText)
{
    static const QRegularExpression ends(QStringLiteral("^[-\\s]+|[-\\s]+$"));
    static const QRegularExpression named(QStringLiteral("[-\u2013\u2014()\\[\\]]"));
    static const QRegularExpression quotes(QStringLiteral("[\"\u00ab\u00bb]"));
    static const QRegularExpression ellipsis(QStringLiteral("\\.\\.\\.|\u2026"));
    static const QRegularExpression beforeMark(QStringLiteral("\\s+([.,!?])"));
    static const QRegularExpression pause(QStringLiteral("\\s*[:;]"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QStringList lines;
    for (QString line : logText.split(QRegularExpression(QStringLiteral("[\r\n\u2029]+")))) {
        line.remove(ends);
        // A space, not nothing, keeps hyphenated words apart: "a-b" becomes "a b".
        line.replace(named, QStringLiteral(" "));
        line.remove(quotes);
        line.replace(ellipsis, QStringLiteral("."));
        line.replace(pause, QStringLiteral(","));
        // Must follow the bracket pass: "робот (ниже)." has become "робот  ниже ." and ends as
        // "робот ниже."
        line = line.replace(spaces, QStringLiteral(" ")).replace(beforeMark, QStringLiteral("\\1")).trimmed();
        // A line of hyphens alone is empty by now, so a separator leaves no blank line.
        if (!line.isEmpty()) lines << line;
    }
    return lines.join('\n');
}

QString itemName(const QString& item)
{
    static const QRegularExpression opening(QStringLiteral("\\s*\\(\\s*"));
    static const QRegularExpression closing(QStringLiteral("\\s*\\)"));
    // The opening pattern takes the spaces before the bracket too, so the comma follows the word
    // directly.
    return QString(item).replace(opening, QStringLiteral(", ")).remove(closing).trimmed();
}

}  // namespace vintobolt::ui
