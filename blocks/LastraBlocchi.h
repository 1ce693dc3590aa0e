// The block side of the slab operations: fills the hooks of profiles/slab/ServiziLastra.h.
#pragma once

void RegistraLastraBlocchi();
