#pragma once

#include "registerscreen.h"

// The members of the register family: each is the register screen with its own definition
// (table, statements, fields and texts).

// Customers, table customer.
class CustomerRegister final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit CustomerRegister(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};

// Suppliers, table supply (the customer columns).
class SupplierRegister final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit SupplierRegister(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};

// Employees, table sale.
class EmployeeRegister final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit EmployeeRegister(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};

// Projects, table project.
class ProjectRegister final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit ProjectRegister(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};

// Product types, table t_animal.
class ProductTypeRegister final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit ProductTypeRegister(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};

// Vaccines and medicines, table t_vacine.
class VaccineRegister final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit VaccineRegister(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};

// Diseases, table t_ill.
class DiseaseRegister final : public RegisterScreen
{
    Q_OBJECT
public:
    explicit DiseaseRegister(QWidget* parent = nullptr);
    static RegisterDefinition registerDefinition();
};
