#pragma once

#include "farmrecordscreen.h"

// The screens of the farm-record frame: each is the frame with its own definition (record table,
// entry fields, records list and code list).

// Vaccinations and medicines given, table vacine; vaccines from t_vacine.
class VaccinationRecords final : public FarmRecordScreen
{
    Q_OBJECT
public:
    explicit VaccinationRecords(QWidget* parent = nullptr);
    static FarmRecordDefinition recordDefinition();
};

// Illnesses, table ill; diseases from t_ill.
class IllnessRecords final : public FarmRecordScreen
{
    Q_OBJECT
public:
    explicit IllnessRecords(QWidget* parent = nullptr);
    static FarmRecordDefinition recordDefinition();
};

// Deaths, table dead; kinds of death from t_dead. A death lowers the stock balance of its
// product, which is computed from the records (stock.h).
class DeathRecords final : public FarmRecordScreen
{
    Q_OBJECT
public:
    explicit DeathRecords(QWidget* parent = nullptr);
    static FarmRecordDefinition recordDefinition();
};
