#pragma once

#include <QStringView>

// A response line cut into its name (token 0, everything before the first
// colon) and its comma-separated parameters. Tokens are views into the line.
struct CTokens {
    static constexpr int kMax = 16;

    QStringView token[kMax];
    int count = 0;
    // More than kMax tokens were on the line; the extra ones were dropped.
    bool overflow = false;

    QStringView operator[](int i) const { return i < count ? token[i] : QStringView(); }
};

// Quotes stay in the tokens on the CM channel, and a comma inside a quoted
// text does not end the token there; the IB channel strips the leading and
// trailing double quotes of each token as well, and every comma separates.
enum class QuoteMode { Keep, Strip };

void Tokenize(QStringView line, QuoteMode quotes, CTokens& out);

// The decimal value of a token as the terminal prints numbers: an optional
// sign and the leading digits; 0 when there are none.
int TokenToInt(QStringView token);
