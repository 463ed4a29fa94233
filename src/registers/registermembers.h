#pragma once

#include "registerscreen.h"

// The members of the register family: each is the register screen with its own definition
// (table, statements, fields and texts).

// Customers, table customer.
class TRef_Cust final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit TRef_Cust(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};

// Suppliers, table supply (the customer columns).
class TRef_Supply final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit TRef_Supply(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};

// Employees, table sale.
class TRef_Sale final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit TRef_Sale(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};

// Projects, table project.
class TRef_Project final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit TRef_Project(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};

// Product types, table t_animal.
class TRef_Type final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit TRef_Type(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};

// Vaccines and medicines, table t_vacine.
class TRef_Service final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit TRef_Service(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};

// Diseases, table t_ill.
class TRef_Ill final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit TRef_Ill(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};
