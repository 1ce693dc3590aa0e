// Registration of the hatch with the document: its fill-type hook and its record reader. Called
// by RegistraBlocchi.
#pragma once

void RegistraCampiture();
