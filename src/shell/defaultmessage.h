#pragma once

#include <QString>

// The message the editor shows until the user has written one of their own.
inline const QString DefaultMessageText = QStringLiteral("Type your first message here.  \r\n"
                                                         "\r\n"
                                                         "Use plain-text, and be sure to put \r\n"
                                                         "http:// before your URLs.  Then go\r\n"
                                                         "to a message forum's posting page \r\n"
                                                         "and hit the \"Auto-Insert\" button \r\n"
                                                         "to insert your message \r\n"
                                                         "automatically!  \r\n"
                                                         "\r\n"
                                                         "You can switch between different \r\n"
                                                         "formatting types by changing the \r\n"
                                                         "value in the drop down box above.\r\n");
