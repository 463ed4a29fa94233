#pragma once

// agronest-admin run as a program by the tool tests; AGRONEST_ADMIN_PATH is given by their
// build.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

struct Run
{
    int exitCode = -1; // -1: did not start or did not end normally
    QString out;
    QString err;
};

// Runs the tool with `args`, `input` on its standard input, and waits for it to end.
inline Run admin(const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStringLiteral(AGRONEST_ADMIN_PATH), args);
    if (!p.waitForStarted())
        return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
