#pragma once

class AppFolder;
class QObject;
class QWebEngineProfile;

// The one browser profile of the program. Its cookies, storage and cache live in a
// sub-folder of the data folder, and every cookie is kept on disk, so a forum log-in
// survives a restart.
QWebEngineProfile *CreateBrowserProfile(const AppFolder &folder, QObject *parent);
