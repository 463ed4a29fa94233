/*
 * Defines the vaccination, illness and death screens as data alone: each recordDefinition fills a
 * FarmRecordDefinition, and each constructor hands it to FarmRecordScreen. The fields' onAdd and
 * onPick give what Add and a code-list pick put in; enterOrder, enterEnd and the focus columns
 * steer the keyboard; recordColumns and the code-list columns shape the records list and the pick
 * list.
 */
#include "farmrecordmembers.h"

using namespace Qt::StringLiterals;

namespace
{
using Kind = EntryField::Kind;
using Fill = FieldFill::Source;
using Format = RowTableModel::Format;
// Used for the date and code columns of the records lists.
constexpr Qt::Alignment kCentred = Qt::AlignCenter;
} // namespace

FarmRecordDefinition VaccinationRecords::recordDefinition()
{
    FarmRecordDefinition d;
    d.screen = u"Twork_vacine"_s;
    d.title = u" บันทึกการให้วัคซีน"_s;
    d.table = u"vacine"_s;
    d.keyColumn = u"vac_id"_s;
    d.emptyColumns = {u"vac_type"_s};
    // Add fills today and quantity 1; a pick fills today, the picked code, name and unit, and sets
    // the quantity back to "0".
    d.fields = {
        {.column = u"vac_date"_s, .label = u"วันที่"_s, .kind = Kind::Date, .onAdd = Fill::Today,
         .onPick = Fill::Today},
        {.column = u"vac_no"_s, .label = u"รหัส"_s, .onPick = Fill::PickedCode},
        {.column = u"vac_name"_s, .label = u"ชื่อ"_s, .onPick = Fill::PickedName},
        {.column = u"vac_qty"_s, .label = u"จำนวน"_s, .kind = Kind::Number, .onAdd = u"1"_s,
         .onPick = u"0"_s},
        {.column = u"vac_unit"_s, .label = u"หน่วย"_s, .onPick = Fill::PickedUnit},
    };
    d.enterOrder = {u"vac_date"_s, u"vac_no"_s, u"vac_name"_s, u"vac_qty"_s, u"vac_unit"_s};
    d.enterEnd = FarmRecordDefinition::EnterEnd::SaveButton;
    d.focusOnEdit = u"vac_qty"_s;
    // Both editing a record and picking a code leave the focus on the quantity, the one value a
    // pick does not supply.
    d.focusOnPick = u"vac_qty"_s;
    d.recordColumns = {
        {.field = u"vac_date"_s, .title = u"วันที่"_s, .format = Format::Date,
         .alignment = kCentred},
        {.field = u"vac_no"_s, .title = u"รหัส"_s},
        {.field = u"vac_name"_s, .title = u"ชื่อ"_s},
        {.field = u"vac_qty"_s, .title = u"จำนวน"_s, .format = Format::Number},
        {.field = u"vac_unit"_s, .title = u"หน่วย"_s},
        {.field = u"accessory_no"_s},
    };
    d.recordCode = u"vac_no"_s;
    d.recordName = u"vac_name"_s;
    d.codeTable = u"t_vacine"_s;
    d.codeColumn = u"vac_no"_s;
    d.nameColumn = u"vac_name"_s;
    // With a unit column set, the code list reads the unit too, which PickedUnit puts into
    // vac_unit.
    d.unitColumn = u"vac_unit"_s;
    d.nameTitle = u"ชื่อ"_s;
    d.codeClick = FarmRecordDefinition::CodeClick::CopyToSearch;
    return d;
}

VaccinationRecords::VaccinationRecords(QWidget* parent) : FarmRecordScreen(recordDefinition(), parent) {}

FarmRecordDefinition IllnessRecords::recordDefinition()
{
    FarmRecordDefinition d;
    d.screen = u"Twork_ill"_s;
    d.title = u" บันทึกการป่วย"_s;
    d.table = u"ill"_s;
    d.keyColumn = u"ill_id"_s;
    d.emptyColumns = {u"ill_type"_s};
    // A pick leaves the remarks alone.
    d.fields = {
        {.column = u"ill_begin_date"_s, .label = u"วันที่ป่วย"_s, .kind = Kind::Date,
         .onAdd = Fill::Today, .onPick = Fill::Today},
        {.column = u"ill_no"_s, .label = u"รหัส"_s, .onPick = Fill::PickedCode},
        {.column = u"ill_name"_s, .label = u"ชื่อ"_s, .onPick = Fill::PickedName},
        {.column = u"ill_end_date"_s, .label = u"วันที่หายป่วย"_s, .kind = Kind::Date,
         .onAdd = Fill::Today, .onPick = Fill::Today},
        {.column = u"ill_desc"_s, .label = u"อาการ"_s, .inputLimit = 40, .onPick = u""_s},
        {.column = u"ill_memo"_s, .label = u"หมายเหตุ"_s, .kind = Kind::Memo},
    };
    // The symptom comes before the recovery date, and the memo is outside the Enter order.
    d.enterOrder = {u"ill_begin_date"_s, u"ill_no"_s, u"ill_name"_s, u"ill_desc"_s,
                    u"ill_end_date"_s};
    d.enterEnd = FarmRecordDefinition::EnterEnd::SaveButton;
    d.focusOnEdit = u"ill_begin_date"_s;
    d.focusOnPick = u"ill_begin_date"_s;
    // The recovery date is the only date column without centring.
    d.recordColumns = {
        {.field = u"ill_no"_s, .title = u"รหัส"_s, .alignment = kCentred},
        {.field = u"ill_name"_s, .title = u"ชื่อ"_s},
        {.field = u"ill_desc"_s, .title = u"อาการ"_s},
        {.field = u"ill_begin_date"_s, .title = u"วันที่เริ่ม"_s, .format = Format::Date,
         .alignment = kCentred},
        {.field = u"ill_end_date"_s, .title = u"วันที่หายป่วย"_s, .format = Format::Date},
    };
    d.recordCode = u"ill_no"_s;
    d.recordName = u"ill_name"_s;
    // No unit column, so the code list reads only code and name.
    d.codeTable = u"t_ill"_s;
    d.codeColumn = u"ill_no"_s;
    d.nameColumn = u"ill_name"_s;
    d.nameTitle = u"ชื่อ"_s;
    d.codeClick = FarmRecordDefinition::CodeClick::CopyToSearch;
    return d;
}

IllnessRecords::IllnessRecords(QWidget* parent) : FarmRecordScreen(recordDefinition(), parent) {}

FarmRecordDefinition DeathRecords::recordDefinition()
{
    FarmRecordDefinition d;
    d.screen = u"Twork_dead"_s;
    d.title = u" บันทึกการตาย"_s;
    d.table = u"dead"_s;
    d.keyColumn = u"dead_id"_s;
    d.emptyColumns = {u"dead_type"_s};
    // The unit is the animal's, never typed; a pick takes the kind of death only.
    d.fields = {
        {.column = u"dead_no"_s, .label = u"รหัส"_s, .onPick = Fill::PickedCode},
        {.column = u"dead_name"_s, .label = u"ประเภทการตาย"_s, .onPick = Fill::PickedName},
        {.column = u"dead_date"_s, .label = u"วันที่ตาย"_s, .kind = Kind::Date,
         .onAdd = Fill::Today},
        {.column = u"dead_qty"_s, .label = u"จำนวน"_s, .kind = Kind::Number, .inputLimit = 40,
         .onAdd = u"1"_s},
        {.column = u"dead_unit"_s, .label = u"หน่วยนับ"_s, .onAdd = Fill::OwnerUnit,
         .onPick = Fill::OwnerUnit, .readOnly = true},
    };
    d.enterOrder = {u"dead_date"_s, u"dead_no"_s, u"dead_name"_s, u"dead_qty"_s, u"dead_unit"_s};
    // Enter in the unit field keeps the focus there instead of moving to Save.
    d.enterEnd = FarmRecordDefinition::EnterEnd::Stay;
    d.focusOnEdit = u"dead_date"_s;
    // Editing starts at the date; a pick goes straight to the quantity.
    d.focusOnPick = u"dead_qty"_s;
    d.recordColumns = {
        {.field = u"dead_date"_s, .title = u"วันที่ตาย"_s, .format = Format::Date,
         .alignment = kCentred},
        {.field = u"dead_name"_s, .title = u"ประเภทการตาย"_s},
        {.field = u"dead_qty"_s, .title = u"จำนวน"_s, .format = Format::Number},
        {.field = u"dead_unit"_s, .title = u"หน่วยนับ"_s, .alignment = kCentred},
    };
    d.recordCode = u"dead_no"_s;
    d.recordName = u"dead_name"_s;
    d.codeTable = u"t_dead"_s;
    d.codeColumn = u"dead_no"_s;
    d.nameColumn = u"dead_name"_s;
    d.nameTitle = u"ประเภทการตาย"_s;
    // The only one of these three screens whose single click takes the row at once.
    d.codeClick = FarmRecordDefinition::CodeClick::Pick;
    return d;
}

DeathRecords::DeathRecords(QWidget* parent) : FarmRecordScreen(recordDefinition(), parent) {}
