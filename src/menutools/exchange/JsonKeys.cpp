// Finding keys given twice in one JSON object.
#include "exchange/JsonKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <vector>

namespace {

// Walks JSON text one character at a time and keeps a stack with one frame per open object or
// list, so that a key met again in the same object is reported with its place. An opening bracket
// pushes a frame, a closing one pops it, and a comma inside an object makes the next string a key.
// Strings are skipped whole, so brackets inside them do not touch the stack. The scan relies on
// well-formed JSON, so the text has to be parsed successfully first.
struct Frame {
    bool isObject = false;
    QString place;
    QSet<QString> keys;
    QString key;       // the last key of an object
    int position = -1; // the last position of a list
    bool expectsKey = false;
};

// The string token starting at the quote at n (its end past the closing quote).
QString stringAt(QByteArrayView json, qsizetype& n)
{
    const qsizetype start = n++;
    bool escaped = false;
    for (; n < json.size(); ++n) {
        const char c = json[n];
        if (!escaped && c == '"')
            break;
        // After two backslashes escaped is false again, so a quote that follows them ends the
        // string.
        escaped = !escaped && c == '\\';
    }
    ++n;
    const QByteArray token = json.sliced(start, n - start).toByteArray();
    if (!token.contains('\\'))
        return QString::fromUtf8(token.mid(1, token.size() - 2));
    // Keys are compared as decoded text, so a key spelt with an escape equals the same key written
    // plainly.
    return QJsonDocument::fromJson("[" + token + "]").array().at(0).toString();
}

QString placeOf(const std::vector<Frame>& stack)
{
    QStringList parts;
    // Frame n is named by what its parent was reading: in the fourth product the stack is object,
    // list, object, which gives products/3.
    for (std::size_t n = 1; n < stack.size(); ++n) {
        const Frame& parent = stack[n - 1];
        parts.append(parent.isObject ? parent.key : QString::number(parent.position));
    }
    return parts.isEmpty() ? QStringLiteral("menu.json") : parts.join(QLatin1Char('/'));
}

} // namespace

QStringList JsonKeys_repeated(QByteArrayView json)
{
    QStringList problems;
    std::vector<Frame> stack;
    // A value starts: a list counts one more position.
    const auto valueStarts = [&stack] {
        if (!stack.empty() && !stack.back().isObject)
            ++stack.back().position;
    };
    for (qsizetype n = 0; n < json.size();) {
        const char c = json[n];
        if (c == '"') {
            if (!stack.empty() && stack.back().isObject && stack.back().expectsKey) {
                Frame& frame = stack.back();
                frame.key = stringAt(json, n);
                frame.expectsKey = false;
                if (frame.keys.contains(frame.key))
                    problems.append(QStringLiteral("%1: \"%2\" is given twice; a JSON reader keeps one of them "
                                                   "without a word: give each key once")
                                        .arg(placeOf(stack), frame.key));
                frame.keys.insert(frame.key);
            } else {
                valueStarts();
                stringAt(json, n);
            }
            continue;
        }
        if (c == '{' || c == '[') {
            // Has to come before the push, while the back of the stack is still the list holding
            // the new value.
            valueStarts();
            Frame frame;
            frame.isObject = c == '{';
            frame.expectsKey = frame.isObject;
            stack.push_back(frame);
        } else if (c == '}' || c == ']') {
            if (!stack.empty())
                stack.pop_back();
        } else if (c == ',') {
            if (!stack.empty() && stack.back().isObject)
                stack.back().expectsKey = true;
        } else if (c != ':' && c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            // A number, true, false or null: up to the next delimiter.
            valueStarts();
            // Stops at the delimiter without consuming it, so that the main loop still handles the
            // comma or bracket.
            while (n < json.size() && QByteArrayView(",]} \n\r\t").indexOf(json[n]) < 0)
                ++n;
            continue;
        }
        ++n;
    }
    return problems;
}
