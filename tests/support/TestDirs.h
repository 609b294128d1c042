#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A program folder whose "cmip.conf" points at loopback, so nothing a test
// starts can dial the factory address.
class CTestProgramDir {
  public:
    explicit CTestProgramDir(const QByteArray& address = "127.0.0.1")
    {
        EXPECT_TRUE(m_dir.isValid());
        writeAddressFile(address);
    }
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    void writeAddressFile(const QByteArray& content) const
    {
        QFile file(filePath(QStringLiteral("cmip.conf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

  private:
    QTemporaryDir m_dir;
};
