#pragma once
// What the area search reads of the vehicle model: whether a vehicle still
// exists, its texts by property index and the name of its company. The
// model's own reads go to the libdeskbase exports; tests give a table.
#include <string>

class IAreaVehicleReads {
public:
    virtual ~IAreaVehicleReads() = default;
    // False when the model holds no vehicle of that id.
    virtual bool HasVehicle(int vehicleId) = 0;
    // Vehicle text property (COMMONVEHICLE_GetDevStr index); empty when unknown.
    virtual std::wstring GetVehicleText(int vehicleId, int index) = 0;
    // Name of the company group above the vehicle's group; empty when none.
    virtual std::wstring GetCompanyName(int vehicleId) = 0;
};

// The reads of the program's vehicle model.
IAreaVehicleReads* ModelAreaVehicleReads();
