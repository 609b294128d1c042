#pragma once

#include <QByteArray>
#include <gtest/gtest.h>

// An export file's bytes as text: every line must end in CR LF, with no other
// carriage return; the text comes back with plain line feeds.
inline QByteArray ExportLines(const QByteArray& bytes)
{
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "a line feed without its carriage return";
    EXPECT_EQ(bytes.count('\r'), bytes.count('\n')) << "a carriage return outside a line end";
    return QByteArray(bytes).replace("\r\n", "\n");
}
