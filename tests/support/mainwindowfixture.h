#pragma once

#include "common/settingsstore.h"
#include "shell/mainwindow.h"
#include "shell/programlife.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"

#include <QAction>
#include <QListView>
#include <QStringListModel>

#include <memory>

// One main window on a fresh data folder and settings file, with its browser pointed at a
// local server, or, without a port, for a build that names no web site.
class MainWindowFixture
{
public:
    explicit MainWindowFixture(QWebEngineProfile *profile, quint16 port = 0,
                               const QString &productName = QStringLiteral("Kelvadin"))
        : settings(temp.settingsPath())
    {
        brand.ProductName = productName;
        brand.CompanyName = QStringLiteral("Kelvadin Software");
        if (port != 0)
            brand.WebSite = QStringLiteral("127.0.0.1:%1").arg(port);
        brand.VersionMajor = 1;
        m_profile = profile;
    }

    MainWindow &create()
    {
        window = std::make_unique<MainWindow>(
            MainWindowContext{brand, temp.folder(), &settings, &prompts, m_profile, &life});
        QObject::connect(window.get(), &MainWindow::closed, &life,
                         &ProgramLife::handleMainWindowClosed);
        return *window;
    }

    template <typename T> T *control(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    QStringList rows(const QString &listName) const
    {
        // A list shown by titles gives its rows, the addresses, in the edit role.
        if (auto *view = control<QListView>(listName)) {
            QStringList rows;
            for (int row = 0; row < view->model()->rowCount(); ++row)
                rows.append(view->model()->index(row, 0).data(Qt::EditRole).toString());
            return rows;
        }
        return control<QStringListModel>(listName)->stringList();
    }
    QAction *menuItem(const QString &name) const { return control<QAction>(name); }

    TempAppFolder temp;
    SettingsStore settings;
    RecordingPrompts prompts;
    ProgramLife life;
    BrandInfo brand;
    std::unique_ptr<MainWindow> window;

private:
    QWebEngineProfile *m_profile = nullptr;
};
