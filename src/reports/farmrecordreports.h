#pragma once

#include "reportscreen.h"

// The farm-record reports: vaccinations and fertilizer, illnesses and deaths, listed for one
// animal or plant or for one project (by the window's variant, "0" or "1"), or for a range of
// dates.

// A farm-record report for one code: a code box with its pick list ("?": the animals and plants
// bought into stock for variant "0", the projects found on purchase lines for "1") and a sort
// choice. Enter in the code box, a sort click and "กลับ" run the query.
class FarmRecordReport : public ReportScreen
{
    Q_OBJECT

public:
    struct Setup
    {
        ReportScreenDefinition definition;
        QString select; // the statement up to its table, without a condition
        QString animalCodeLabel;
        QString animalSearchLabel;
        QList<ReportSortOption> sorts;
    };

protected:
    explicit FarmRecordReport(const Setup& setup, QWidget* parent = nullptr);

    bool buildQuery(ReportQuery& query) override;
    void onFirstActivation() override;
    QString pickListFor() const override;
    ReportPrintSpec printSpec() override;

private:
    Setup m_setup;
};

// Vaccinations and fertilizer (vacine), by vaccinationReportVariant.
class VaccinationReport final : public FarmRecordReport
{
    Q_OBJECT
public:
    explicit VaccinationReport(QWidget* parent = nullptr);
};

// Illnesses (ill), by illnessReportVariant.
class IllnessReport final : public FarmRecordReport
{
    Q_OBJECT
public:
    explicit IllnessReport(QWidget* parent = nullptr);
};

// Deaths (dead), by deathReportVariant.
class DeathReport final : public FarmRecordReport
{
    Q_OBJECT
public:
    explicit DeathReport(QWidget* parent = nullptr);
};

// A farm-record report for a range of dates, both ends included: two date pickers, a sort
// choice and "ประมวลผล". "ประมวลผล", closing either calendar and a sort click run the query.
class FarmRecordByDateReport : public ReportScreen
{
    Q_OBJECT

public:
    struct Setup
    {
        ReportScreenDefinition definition;
        QString statement; // the whole statement up to its ordering, with :mbegin and :mend
        QString dateLabel;
        QList<ReportSortOption> sorts;
    };

protected:
    explicit FarmRecordByDateReport(const Setup& setup, QWidget* parent = nullptr);

    bool buildQuery(ReportQuery& query) override;

private:
    Setup m_setup;
};

// Vaccinations and fertilizer by the date given.
class VaccinationByDateReport final : public FarmRecordByDateReport
{
    Q_OBJECT
public:
    explicit VaccinationByDateReport(QWidget* parent = nullptr);
};

// Illnesses by the day the illness began.
class IllnessByDateReport final : public FarmRecordByDateReport
{
    Q_OBJECT
public:
    explicit IllnessByDateReport(QWidget* parent = nullptr);
};

// Deaths by the date of death (byDateReportVariant "2"), of animals and plants bought into stock;
// the name is the one on the purchase line.
class DeathByDateReport final : public FarmRecordByDateReport
{
    Q_OBJECT
public:
    explicit DeathByDateReport(QWidget* parent = nullptr);

public Q_SLOTS:
    // The deaths listed, a month and a project at a time, in a chart window of its own.
    void showMonthlyChart();
};
