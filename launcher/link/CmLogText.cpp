#include "CmLogText.h"

#include "link/Tokenizer.h"

namespace {
// "+CGDCONT: cid,"IP",apn,address,0,0,user,password,lan": tokens 7 and 8.
constexpr int kUserToken = 7;
constexpr int kPasswordToken = 8;
const QString kMask = QStringLiteral("\"****\"");
} // namespace

namespace CmLogText {

QString Received(QStringView line)
{
    if (!line.startsWith(u"+CGDCONT"))
        return line.toString();
    CTokens t;
    Tokenize(line, QuoteMode::Keep, t);
    QString text;
    qsizetype from = 0;
    // The tokens are views into the line: the parts between them stay as sent.
    for (int i : {kUserToken, kPasswordToken}) {
        if (i >= t.count || t[i].isEmpty() || t[i] == u"\"\"")
            continue;
        const qsizetype at = t[i].data() - line.data();
        text += line.mid(from, at - from);
        text += kMask;
        from = at + t[i].size();
    }
    text += line.mid(from);
    return text;
}

} // namespace CmLogText
