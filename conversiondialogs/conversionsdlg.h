#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>

#include "conversions/measures.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class WorkFolder;

// The Conversions dialog: converts an amount between two units of one measure of
// measures.dat, English or metric on either side, and shows three result lines. Every change of
// measure, system, unit or amount recomputes the results. Run modally on a fresh object; nothing
// is read back. measures.dat stays open from construction until the dialog is destroyed, or until
// a read of it fails.
class CConversionsDlg : public QDialog {
    Q_OBJECT
public:
    enum Side { From, To };

    // folder: where measures.dat is; parent: the owner window (the main window).
    explicit CConversionsDlg(const WorkFolder& folder, QWidget* parent = nullptr);
    ~CConversionsDlg() override;

public slots:
    // The Close button: closes unless the amount text is no number.
    void accept() override;

private:
    // Data exchange. Writing (false) sets the radio groups, the result edits and the amount text;
    // reading (true) takes them back, the amount last. Returns false when the amount text is no
    // number: "Please enter a number." has been shown, the amount edit has the focus with its
    // text selected, and m_dAmount is unchanged.
    bool UpdateData(bool bSaveAndValidate);

    // Refills a side's unit list with the units of the selected measure in that side's system
    // and selects the first.
    void FillUnitList(Side side);
    // Recomputes the result lines from the controls.
    void Convert();
    // True when the read went through. A failed one is told in a box with the reason, and the
    // file is used no more: the lists and results are emptied, so none stands on a table read in
    // part.
    bool CheckRead(const FileResult& read);

    qint16 m_nFromSystem = kEnglishSystem;
    qint16 m_nToSystem = kMetricSystem;
    QString m_strResult1;
    QString m_strResult2;
    QString m_strResult3;
    double m_dAmount = 1.0;

    void OnSystemClicked(Side side, int nSystem);
    void OnAmountChanged(const QString& text);
    QComboBox* UnitList(Side side) const;

    MeasuresFile m_file;
    QString m_strMeasuresFile;  // measures.dat as the user is shown it
    QLineEdit* m_editAmount = nullptr;
    QLineEdit* m_editResult3 = nullptr;
    QLineEdit* m_editResult2 = nullptr;
    QLineEdit* m_editResult1 = nullptr;
    QComboBox* m_cbToUnit = nullptr;
    QRadioButton* m_btnToEnglish = nullptr;
    QRadioButton* m_btnFromEnglish = nullptr;
    QComboBox* m_cbMeasure = nullptr;
    QComboBox* m_cbFromUnit = nullptr;
    QRadioButton* m_btnFromMetric = nullptr;
    QRadioButton* m_btnToMetric = nullptr;
    bool m_bFilling = false;  // a list is being filled: no selection events
};
