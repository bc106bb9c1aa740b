#pragma once

#include "tests/support/TreeFixture.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

#include <algorithm>

namespace zaltor::test {

// A program that writes its arguments, each ended by NUL, to a file of its own per run, in a folder
// whose path has a blank.
struct ArgumentScript
{
    ArgumentScript()
    {
        tools.createDir(QStringLiteral("runs"));
        path = tools.absolute(QStringLiteral("my tools/args.sh"));
        tools.createFile(QStringLiteral("my tools/args.sh"), "#!/bin/sh\n"
                                                             "f=$(mktemp '" +
                                                                 runs().toUtf8() +
                                                                 "/run.XXXXXX')\n"
                                                                 "printf '%s\\0' \"$@\" > \"$f\"\n"
                                                                 "mv \"$f\" \"$f.done\"\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString runs() const { return tools.absolute(QStringLiteral("runs")); }
    qsizetype count() const { return QDir(runs()).entryList({QStringLiteral("*.done")}, QDir::Files).size(); }
    // The arguments of every finished run, the runs sorted.
    QList<QStringList> arguments() const
    {
        QList<QStringList> all;
        for (const QString &name : QDir(runs()).entryList({QStringLiteral("*.done")}, QDir::Files)) {
            QFile file(runs() + u'/' + name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QStringList one;
            for (const QByteArray &argument : file.readAll().split('\0'))
                one.append(QString::fromUtf8(argument));
            one.removeLast();
            all.append(one);
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    TreeFixture tools;
    QString path;
};

} // namespace zaltor::test
