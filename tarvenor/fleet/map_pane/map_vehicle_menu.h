#pragma once
// The entries of a vehicle's menu on the map, declared to the map component
// when it is about to show the menu. Main thread, vehicle manager held.
void BuildMapVehicleMenu(long map, long vehicleHandle, long vehicle);
