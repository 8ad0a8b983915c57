#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include "timemodel/panelclocks.h"

class CMainFrame;
class ClockList;
class QAction;
class QMenu;
class SettingsStore;

// Quorvel in the panel: an icon whose tooltip lists the open clocks, base clock first, and whose
// menu holds them with a few commands; a click on it shows or hides the main window. It follows
// the Window menu's "Show in Panel" and "Close to Panel", keeps them in the settings, and hides
// the main window when its close box is used with "Close to Panel" on. Where the desktop has no
// panel for icons, both are greyed and the program behaves as without it.
//
// The lines are brought up to date with the main window's beat, when the minute has changed: a
// tick while the window can be seen, the beat's wake-up (at least once a minute) while it can't.
// So the icon wakes nothing on its own but Qt's D-Bus thread, which sends the panel each new
// tooltip: panels keep an item's tooltip and read it again only when told that it changed.
class CPanelIcon : public QObject {
    Q_OBJECT
public:
    // The frame, the clocks and the settings must outlive the icon. bAvailable: the desktop has a
    // panel for icons (QSystemTrayIcon::isSystemTrayAvailable, asked by the caller).
    CPanelIcon(ClockList& clocks, SettingsStore& settings, CMainFrame& frame, bool bAvailable,
               QObject* pParent = nullptr);
    ~CPanelIcon() override;

    bool IsShown() const { return m_pIcon && m_pIcon->isVisible(); }
    // The icon's tooltip and menu; null where the desktop has no panel.
    QSystemTrayIcon* Icon() const { return m_pIcon.get(); }
    QMenu* Menu() const { return m_pMenu.get(); }
    // Brings the tooltip and the clock entries up to date when the minute or the clocks changed.
    void Refresh();

    // The main window in sight, active, not minimised; or hidden to the panel.
    void ShowMainWindow();
    void HideMainWindow();
    bool IsMainWindowShown() const;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnShowInPanel(bool bOn);
    void OnCloseToPanel(bool bOn);
    // The close box with "Close to Panel" on.
    void OnClosedToPanel();
    void OnActivated(QSystemTrayIcon::ActivationReason reason);
    // Shows the main window, then runs the frame's command.
    void RunFrameCommand(int nId);
    void BuildMenu();
    void UpdateShowHideText();

    ClockList& m_clocks;
    SettingsStore& m_settings;
    CMainFrame& m_frame;
    int m_nClockListener = 0;
    std::unique_ptr<QMenu> m_pMenu;
    std::unique_ptr<QSystemTrayIcon> m_pIcon;
    QAction* m_pClocksEnd = nullptr;  // the separator after the clock entries
    QAction* m_pShowHide = nullptr;
    std::vector<QAction*> m_clockEntries;
    std::vector<PanelClockLine> m_lines;  // as shown
    bool m_bClocksChanged = true;
    std::int64_t m_nShownMinute = -1;
};
