#include "farmrecordmembers.h"

using namespace Qt::StringLiterals;

namespace
{
using Kind = FarmField::Kind;
using Value = FarmField::Value;
using Format = RecordListModel::Format;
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
    d.fields = {
        {u"vac_date"_s, u"วันที่"_s, Kind::Date, 0, false, Value::Today, Value::Today},
        {u"vac_no"_s, u"รหัส"_s, Kind::Text, 0, false, Value::Empty, Value::PickCode},
        {u"vac_name"_s, u"ชื่อ"_s, Kind::Text, 0, false, Value::Empty, Value::PickName},
        {u"vac_qty"_s, u"จำนวน"_s, Kind::Number, 0, false, Value::One, Value::Zero},
        {u"vac_unit"_s, u"หน่วย"_s, Kind::Text, 0, false, Value::Empty, Value::PickUnit},
    };
    d.enterOrder = {u"vac_date"_s, u"vac_no"_s, u"vac_name"_s, u"vac_qty"_s, u"vac_unit"_s};
    d.enterEnd = FarmRecordDefinition::EnterEnd::SaveButton;
    d.focusOnEdit = u"vac_qty"_s;
    d.focusOnPick = u"vac_qty"_s;
    d.recordColumns = {
        {u"vac_date"_s, u"วันที่"_s, Format::Date, kCentred},
        {u"vac_no"_s, u"รหัส"_s},
        {u"vac_name"_s, u"ชื่อ"_s},
        {u"vac_qty"_s, u"จำนวน"_s, Format::Number},
        {u"vac_unit"_s, u"หน่วย"_s},
        {u"accessory_no"_s, QString()},
    };
    d.recordCode = u"vac_no"_s;
    d.recordName = u"vac_name"_s;
    d.codeTable = u"t_vacine"_s;
    d.codeColumn = u"vac_no"_s;
    d.nameColumn = u"vac_name"_s;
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
        {u"ill_begin_date"_s, u"วันที่ป่วย"_s, Kind::Date, 0, false, Value::Today, Value::Today},
        {u"ill_no"_s, u"รหัส"_s, Kind::Text, 0, false, Value::Empty, Value::PickCode},
        {u"ill_name"_s, u"ชื่อ"_s, Kind::Text, 0, false, Value::Empty, Value::PickName},
        {u"ill_end_date"_s, u"วันที่หายป่วย"_s, Kind::Date, 0, false, Value::Today, Value::Today},
        {u"ill_desc"_s, u"อาการ"_s, Kind::Text, 40, false, Value::Empty, Value::Empty},
        {u"ill_memo"_s, u"หมายเหตุ"_s, Kind::Memo, 0, false, Value::Empty, Value::Keep},
    };
    d.enterOrder = {u"ill_begin_date"_s, u"ill_no"_s, u"ill_name"_s, u"ill_desc"_s,
                    u"ill_end_date"_s};
    d.enterEnd = FarmRecordDefinition::EnterEnd::SaveButton;
    d.focusOnEdit = u"ill_begin_date"_s;
    d.focusOnPick = u"ill_begin_date"_s;
    d.recordColumns = {
        {u"ill_no"_s, u"รหัส"_s, Format::Text, kCentred},
        {u"ill_name"_s, u"ชื่อ"_s},
        {u"ill_desc"_s, u"อาการ"_s},
        {u"ill_begin_date"_s, u"วันที่เริ่ม"_s, Format::Date, kCentred},
        {u"ill_end_date"_s, u"วันที่หายป่วย"_s, Format::Date},
    };
    d.recordCode = u"ill_no"_s;
    d.recordName = u"ill_name"_s;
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
        {u"dead_no"_s, u"รหัส"_s, Kind::Text, 0, false, Value::Empty, Value::PickCode},
        {u"dead_name"_s, u"ประเภทการตาย"_s, Kind::Text, 0, false, Value::Empty, Value::PickName},
        {u"dead_date"_s, u"วันที่ตาย"_s, Kind::Date, 0, false, Value::Today, Value::Keep},
        {u"dead_qty"_s, u"จำนวน"_s, Kind::Number, 40, false, Value::One, Value::Keep},
        {u"dead_unit"_s, u"หน่วยนับ"_s, Kind::Text, 0, true, Value::AnimalUnit, Value::AnimalUnit},
    };
    d.enterOrder = {u"dead_date"_s, u"dead_no"_s, u"dead_name"_s, u"dead_qty"_s, u"dead_unit"_s};
    d.enterEnd = FarmRecordDefinition::EnterEnd::Stay;
    d.focusOnEdit = u"dead_date"_s;
    d.focusOnPick = u"dead_qty"_s;
    d.recordColumns = {
        {u"dead_date"_s, u"วันที่ตาย"_s, Format::Date, kCentred},
        {u"dead_name"_s, u"ประเภทการตาย"_s},
        {u"dead_qty"_s, u"จำนวน"_s, Format::Number},
        {u"dead_unit"_s, u"หน่วยนับ"_s, Format::Text, kCentred},
    };
    d.recordCode = u"dead_no"_s;
    d.recordName = u"dead_name"_s;
    d.codeTable = u"t_dead"_s;
    d.codeColumn = u"dead_no"_s;
    d.nameColumn = u"dead_name"_s;
    d.nameTitle = u"ประเภทการตาย"_s;
    d.codeClick = FarmRecordDefinition::CodeClick::Pick;
    return d;
}

DeathRecords::DeathRecords(QWidget* parent) : FarmRecordScreen(recordDefinition(), parent) {}
