// A small JSON reader for the checker: objects, arrays, strings, numbers, true, false, null.
#pragma once
#include <map>
#include <string>
#include <vector>

enum tipo_json { JSON_NULLO, JSON_VERO, JSON_FALSO, JSON_NUMERO, JSON_TESTO, JSON_LISTA, JSON_OGGETTO };

struct valore_json {
    tipo_json tipo = JSON_NULLO;
    double numero = 0;
    std::string testo;                         // a string's characters, UTF-8
    std::vector<valore_json> lista;            // an array's items
    std::map<std::string, valore_json> campi;  // an object's members
};

// Reads the whole text as one JSON value; false, with *errore saying where, when it is not one.
bool leggi_json(const std::string& testo, valore_json* valore, std::string* errore);
