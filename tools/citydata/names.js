'use strict';
// Names as people write them, where the sources write them otherwise or too long for a record
// (city 25 bytes, country 35 bytes, UTF-8).

// Country names by ISO code, in place of the package's formal names.
const COUNTRY_NAMES = {
  BN: 'Brunei',
  BO: 'Bolivia',
  BS: 'Bahamas',
  FM: 'Micronesia',
  GS: 'South Georgia',
  HM: 'Heard and McDonald Islands',
  IR: 'Iran',
  LA: 'Laos',
  MD: 'Moldova',
  MF: 'Saint Martin',
  MH: 'Marshall Islands',
  MP: 'Northern Mariana Islands',
  PS: 'Palestine',
  SH: 'Saint Helena',
  SM: 'San Marino',
  SX: 'Sint Maarten',
  SY: 'Syria',
  TF: 'French Southern Territories',
  TW: 'Taiwan',
  TZ: 'Tanzania',
  UM: 'U.S. Minor Outlying Islands',
  US: 'United States',
  VA: 'Vatican City',
  VE: 'Venezuela',
  VG: 'British Virgin Islands',
  VI: 'U.S. Virgin Islands',
  XK: 'Kosovo',
};

// City names keyed "country:GeoNames name": official long forms shortened to the usual name,
// and renamed cities under their present name.
const CITY_NAMES = {
  'AR:San Fernando del Valle de Catamarca': 'Catamarca',
  'AR:San Nicolás de los Arroyos': 'San Nicolás (AR)',
  'CN:Zhangjiakou Shi Xuanhua Qu': 'Xuanhua',
  'DO:Santiago de los Caballeros': 'Santiago (DO)',
  'EC:Santo Domingo de los Colorados': 'Santo Domingo (EC)',
  'ES:Donostia / San Sebastián': 'San Sebastián',
  'ES:Gasteiz / Vitoria': 'Vitoria-Gasteiz',
  'ES:Las Palmas de Gran Canaria': 'Las Palmas',
  'FM:Palikir - National Government Center': 'Palikir',
  'IT:Acilia-Castel Fusano-Ostia Antica': 'Ostia',
  'KZ:Nur-Sultan': 'Astana',
  'MN:Ulan Bator': 'Ulaanbaatar',
  'MX:Ciudad de Villa de Álvarez': 'Villa de Álvarez',
  'MX:Delegación Cuajimalpa de Morelos': 'Cuajimalpa',
  'MX:Iguala de la Independencia': 'Iguala',
  'MX:San Cristóbal de las Casas': 'San Cristóbal (MX)',
  'MX:Santa María Chimalhuacán': 'Chimalhuacán',
  'MX:Soledad de Graciano Sánchez': 'Soledad de G. Sánchez',
  'US:New York City': 'New York',
  'BR:Fernando de Noronha (Distrito Estadual)': 'Fernando de Noronha',
  'MX:Heroica Matamoros': 'Matamoros',
  4013708: 'Ciudad Juárez',
};

// Zones whose last part is not the place's name.
const EXEMPLAR_NAMES = {
  'Antarctica/DumontDUrville': "Dumont d'Urville",
  'America/St_Johns': "St. John's",
  'America/Bahia_Banderas': 'Bahía de Banderas',
};

// The GeoNames place (by id) of a zone where the nearest place is not its town, or null where
// the zone is better named after itself.
const EXEMPLAR_CITIES = {
  'America/Bahia_Banderas': null,
  'America/Guadeloupe': 3578599,   // Pointe-à-Pitre
  'America/Montserrat': 7266440,   // Brades, the seat of government since Plymouth was abandoned
  'America/Indiana/Marengo': null,
  'Asia/Aqtau': 610612,            // Aktau
  'Australia/Lindeman': null,
  'Pacific/Fakaofo': null,
  'Pacific/Guam': 4044012,         // Hagåtña
  'Pacific/Kiritimati': null,
  'Pacific/Palau': 1559446,        // Koror
  'Pacific/Pohnpei': 4043034,      // Kolonia
};

// Regions that tell two cities of one name apart, keyed "country.GeoNames admin1 code":
// postal abbreviations in Canada and Australia (as "San Jose, CA" in the United States, whose
// admin codes are the abbreviations already), region names elsewhere.
const REGIONS = {
  'CA.01': 'AB', 'CA.02': 'BC', 'CA.03': 'MB', 'CA.04': 'NB', 'CA.05': 'NL', 'CA.07': 'NS',
  'CA.08': 'ON', 'CA.09': 'PE', 'CA.10': 'QC', 'CA.11': 'SK', 'CA.12': 'YT', 'CA.13': 'NT',
  'CA.14': 'NU',
  'AU.01': 'ACT', 'AU.02': 'NSW', 'AU.03': 'NT', 'AU.04': 'QLD', 'AU.05': 'SA', 'AU.06': 'TAS',
  'AU.07': 'VIC', 'AU.08': 'WA',
  'CN.01': 'Anhui', 'CN.03': 'Jiangxi', 'CN.19': 'Liaoning', 'CN.20': 'Inner Mongolia',
  'CN.29': 'Yunnan', 'CN.30': 'Guangdong',
  'ID.10': 'Yogyakarta',
  'MX.06': 'Chihuahua', 'MX.32': 'Zacatecas',
};

// Zones of cities (by GeoNames id) that the zone boundaries place wrongly.
const CITY_ZONES = {
  4013728: 'America/Matamoros',    // Ciudad Acuña, Coahuila: the US-border rules of its state
};

// GeoNames places left out: their population in the source is plainly wrong.
const DROPPED_IDS = new Set([
  1270926,  // Gorakhpur, Haryana: a village, listed with 1.3 million people
]);

module.exports = {
  COUNTRY_NAMES, CITY_NAMES, CITY_ZONES, EXEMPLAR_NAMES, EXEMPLAR_CITIES, REGIONS, DROPPED_IDS,
};
