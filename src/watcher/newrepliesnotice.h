#pragma once

#include <QString>
#include <QStringList>

// What the desktop notification about new replies says: a title and a body naming the threads
// (their titles, or addresses where none is known), up to MaxThreads of them.
struct NewRepliesNotice
{
    static constexpr int MaxThreads = 5;

    QString summary;
    QString body;
};

NewRepliesNotice MakeNewRepliesNotice(const QStringList &threads);
