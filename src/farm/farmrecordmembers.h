#pragma once

#include "farmrecordscreen.h"

// The screens of the farm-record frame: each is the frame with its own definition (record table,
// entry fields, records list and code list).

// Vaccinations and medicines given, table vacine; vaccines from t_vacine.
class Twork_vacine final : public FarmRecordScreen
{
    Q_OBJECT
public:
    explicit Twork_vacine(QWidget* parent = nullptr);
    static FarmRecordDefinition recordDefinition();
};

// Illnesses, table ill; diseases from t_ill.
class Twork_ill final : public FarmRecordScreen
{
    Q_OBJECT
public:
    explicit Twork_ill(QWidget* parent = nullptr);
    static FarmRecordDefinition recordDefinition();
};

// Deaths, table dead; kinds of death from t_dead. A death lowers the stock balance of its
// product, which is computed from the records (stock.h).
class Twork_dead final : public FarmRecordScreen
{
    Q_OBJECT
public:
    explicit Twork_dead(QWidget* parent = nullptr);
    static FarmRecordDefinition recordDefinition();
};
