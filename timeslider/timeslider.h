#pragma once

#include <functional>
#include <string>

#include <QString>
#include <QWidget>

#include "moment/shownmoment.h"

class ClockList;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The strip above the clocks that moves every clock to another moment, up to 7 days back or
// ahead: the "Show time" slider (15-minute steps, an hour with Page Up and Page Down), a field
// for a typed time read in the active clock's city, and "Now". Only what the clocks show moves.
class CTimeSlider : public QWidget {
    Q_OBJECT
public:
    // activeClock: the index of the clock the typed times are read in, or -1 for none. The
    // cities' rules come from strCityPath, read when the clocks first leave now.
    CTimeSlider(const ClockList& clocks, std::string strCityPath, std::function<int()> activeClock,
                QWidget* pParent = nullptr);

    const ShownMoment& Moment() const { return m_moment; }
    // Back to now; nothing when the clocks show now already.
    void ShowNow();
    // The clocks move to nShift seconds from now (clamped to 7 days either way).
    void ShowShift(std::int64_t nShift);
    // Reads the field's text as a time in the active clock's city; a bad text is refused with its
    // reason beside the field and nothing else changes. False when refused.
    bool ShowTypedTime();
    // The status bar's text while another moment is shown ("Showing 16:00 Tue 22 Dec in Tokyo -
    // Esc for now"), empty at now.
    QString StatusText() const;
    // Escape, for now: enabled while another moment is shown. The owner adds it to its window.
    QAction* NowAction() const { return m_pNowAction; }
    QSlider* Slider() const { return m_pSlider; }
    QLineEdit* TypedField() const { return m_pTyped; }
    QPushButton* NowButton() const { return m_pNow; }
    QLabel* ReasonLabel() const { return m_pReason; }

signals:
    // The clocks show another moment, or now again.
    void momentChanged();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void LoadCities();
    void Changed();
    // The slider, its position text and the Now button follow the moment.
    void ShowPosition();
    void SetReason(const QString& reason);
    // The city of the active clock, else of the base clock; null when there is none.
    const CityRecord* ReadingCity() const;

    const ClockList& m_clocks;
    std::string m_strCityPath;
    std::function<int()> m_activeClock;
    ShownMoment m_moment;
    bool m_bCitiesLoaded = false;
    bool m_bSettingSlider = false;
    QSlider* m_pSlider = nullptr;
    QLabel* m_pPosition = nullptr;
    QLineEdit* m_pTyped = nullptr;
    QLabel* m_pReason = nullptr;
    QPushButton* m_pNow = nullptr;
    QAction* m_pNowAction = nullptr;
};
