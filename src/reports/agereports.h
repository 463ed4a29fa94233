#pragma once

#include "reportscreen.h"

class QLineEdit;

// The age reports: the animals and plants of one project selected by their age in whole days,
// counted back from today, against one threshold (older than, exactly, younger than N days).
// An animal belongs to the project it was bought for (a purchase line of class "0").
//
// Criteria: the project (pick list; its name shows in the project box), the day count N, the
// age comparison. Enter in a box, a click on an option and "กลับ" on a pick list run the query.
class AnimalAgeReport : public ReportScreen
{
    Q_OBJECT

public:
    // The project the rows are selected for (empty until one is picked).
    QString projectCode() const { return m_project; }
    QLineEdit* projectBox() const { return m_projectBox; }
    QLineEdit* dayBox() const { return m_dayBox; }

protected:
    AnimalAgeReport(const ReportScreenDefinition& definition, int initialAge, QWidget* parent);

    // The age condition on product.birth with :mbirth = today - N days, or false after the
    // invalid-number message when the day count is not a whole number.
    bool ageCondition(QString* condition, QDate* threshold);
    void onFirstActivation() override;
    RowCalculation calculation() override;
    // The age in days of a row's birth date (none without one).
    static void addAge(StreamRow& row);
    void pickListChosen(const QString& list, const QString& code, const QString& name) override;
    ReportPrintSpec printSpec() override;

private:
    QString m_project;
    QLineEdit* m_projectBox = nullptr;
    QLineEdit* m_dayBox = nullptr;
};

// Animals and plants of a project by age and sex, with the number still held in the project
// (bought - (sold + died)) and its total.
class AgeAndSexReport final : public AnimalAgeReport
{
    Q_OBJECT
public:
    explicit AgeAndSexReport(QWidget* parent = nullptr);

protected:
    bool buildQuery(ReportQuery& query) override;
    RowCalculation calculation() override;
    ReportPrintSpec printSpec() override;
};

// Vaccination and fertilizer records of the animals and plants of a project by age, for one
// vaccine or for every other one.
class VaccinationByAgeReport final : public AnimalAgeReport
{
    Q_OBJECT
public:
    explicit VaccinationByAgeReport(QWidget* parent = nullptr);

    QString vaccineCode() const { return m_vaccine; }
    QLineEdit* vaccineBox() const { return m_vaccineBox; }

protected:
    bool buildQuery(ReportQuery& query) override;
    void pickListChosen(const QString& list, const QString& code, const QString& name) override;
    ReportPrintSpec printSpec() override;

private:
    QString m_vaccine;
    QLineEdit* m_vaccineBox = nullptr;
};
