#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// Comparing two settings files (or a file and what an export would write
// now), section by section and key by key, in the terms of the pages.
namespace SettingsDiff {

struct Section {
    int code = 0;                            // 1 SETUP .. 7 OPTION
    QList<QByteArray> lines;                 // the key lines as they stand in the file
    QList<std::pair<QString, QString>> keys; // the same lines split at the first '='
};

struct ParsedFile {
    QString error;       // why the text is not a settings file; empty when it is one
    int selection = -1;  // the data-version name: 0 ALL .. 7 OPTION
    char modelDigit = 0; // '1' MERA-L1, '0' any other model
    QByteArray versionLine;
    std::vector<Section> sections; // in file order
    bool ok() const { return error.isEmpty(); }
    const Section* section(int code) const;
};

// Splits a settings file into its sections. Only the shape is checked here
// (data-version block, headers, key lines, "[END]"); the values are the
// import's to judge.
ParsedFile Parse(QByteArrayView bytes);

// "MERA-L1" for the model digit '1', "MERA-S1" for '0'.
QString ModelName(char modelDigit);

inline const QString kMasked = QStringLiteral("****");

struct Row {
    int section = 0; // 1..7
    int user = 0;    // the user slot of a USER REGISTRATION row, else 0
    QString page;
    QString field;
    QString oldValue; // as the page shows it; user codes and passwords as "****"
    QString newValue;
    QString oldRaw; // as the file holds it, secrets masked alike
    QString newRaw;
};

struct Result {
    QString refusal; // why the two cannot be compared; empty when they were
    int notice = 0;  // the refusal's notice number
    std::vector<Row> rows;
};

// Every difference between the older and the newer settings, sections in
// the export's order. Secrets are compared but only ever shown masked.
Result Compare(const ParsedFile& older, const ParsedFile& newer);

// A key's value as its page shows it: the text of the page's list for a
// setting chosen from one, the value itself for a number or a text, and the
// value itself as well when the list holds no entry for it.
QString ValueShown(int section, const QString& key, const QString& value, const QStringList& profileChoices);

// One row as a line of text: "PAGE | FIELD: OLD -> NEW".
QString RowText(const Row& row);

} // namespace SettingsDiff
