#pragma once
// The game's texts as the windows hand them to a screen reader.

#include <QtCore/QString>

namespace vintobolt::ui {

// Log text as it is to be heard: without the separators and the hyphens
// around the banners and before the lines of a dialogue, and without the
// punctuation a reader names aloud (colons, semicolons, hyphens, brackets,
// quotes), so that only the words and the sentences' pauses are heard.
QString spoken(const QString& logText);

// The name a reader gives a list item: its words, a bracket said as a pause
// («робот (ниже)» is «робот, ниже»), where a reader would name each bracket.
// What the list shows is the item itself.
QString itemName(const QString& item);

// What a reader hears where the log says nothing: a new game begins (before
// its opening), or a command matched nothing and the log stays as it was.
// The second speaks of the game from outside, in words no answer uses, so
// that it cannot be heard as the answer of a command that did nothing.
inline constexpr char kNewGameCue[] = "Новая игра.";
inline constexpr char kNoAnswerCue[] = "У игры нет ответа на эту команду.";

}  // namespace vintobolt::ui
