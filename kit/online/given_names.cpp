/*
 * Holds a fixed list of names and hands it out in two forms: a view of the array itself, without
 * copying, and a newly built comma-joined string. Both read the same array, so they agree in
 * content and order, and an edit to the list reaches both. The list is constant, so the two
 * functions share no changing state and can be called in any order.
 */
#include "kit/online/given_names.hpp"

namespace kb {

namespace {

// Indonesian given names, each a capitalised word of 3 to 10 ASCII letters, no repeats.
constexpr std::string_view kGivenNames[] = {
    "Abdul", "Abimanyu", "Acep", "Ade", "Adhi", "Adi", "Adit", "Aditya", "Adrian", "Agni",
    "Agung", "Agus", "Agustina", "Ahmad", "Ahmadi", "Airin", "Aisyah", "Ajeng", "Aji", "Akbar",
    "Alam", "Alamsyah", "Aldi", "Aldo", "Alfian", "Alif", "Alin", "Alya", "Amalia", "Ambar",
    "Amelia", "Aminah", "Amir", "Ananda", "Andi", "Angga", "Anggi", "Ani", "Anisa", "Anita",
    "Anjani", "Anjar", "Annisa", "Anom", "Antasari", "Anto", "Antok", "Anugrah", "Anwar",
    "Aprilia", "Ardi", "Ardian", "Ardiansyah", "Ari", "Arief", "Arif", "Arini", "Arjuna", "Arum",
    "Arya", "Aryani", "Asep", "Asih", "Asmara", "Asri", "Astuti", "Aswin", "Atik", "Atun",
    "Aulia", "Awan", "Ayu", "Ayudia", "Ayunda", "Azis", "Badrun", "Bagus", "Bahar", "Bakti",
    "Bambang", "Banu", "Banyu", "Baskara", "Basuki", "Bayu", "Bella", "Bening", "Benny",
    "Benyamin", "Bhakti", "Bima", "Bintang", "Bondan", "Boni", "Budi", "Budiman", "Cahya",
    "Cahyani", "Cahyo", "Cakra", "Candra", "Cantika", "Catur", "Cecep", "Cempaka", "Cici",
    "Cindy", "Citra", "Dadang", "Dadi", "Dahlia", "Damar", "Damayanti", "Danang", "Dandi",
    "Dani", "Daniel", "Danis", "Danu", "Dara", "Darma", "Darmawan", "Darsih", "Darto", "Daru",
    "Dayat", "Dayu", "Deddy", "Dede", "Dedi", "Dedy", "Delia", "Dendi", "Dendy", "Deni", "Denok",
    "Desi", "Dessy", "Dewanto", "Dewi", "Dhani", "Dharma", "Diah", "Dian", "Diana", "Dicky",
    "Didik", "Dika", "Diki", "Dimas", "Dina", "Dinda", "Dini", "Dirga", "Dirman", "Dita",
    "Djoko", "Dodi", "Dodit", "Doni", "Dono", "Dudung", "Dwi", "Dwiki", "Dyah", "Edi", "Edo",
    "Edwin", "Efendi", "Egi", "Eka", "Eko", "Elang", "Elisa", "Elok", "Elvira", "Emi", "Emil",
    "Endah", "Endang", "Enny", "Enung", "Erik", "Erna", "Ernawati", "Erwin", "Esti", "Estu",
    "Euis", "Evan", "Evi", "Fadhil", "Fadil", "Fadli", "Fahmi", "Faisal", "Fajar", "Fani",
    "Fany", "Farah", "Fatimah", "Fauzan", "Fauzi", "Fazri", "Febri", "Febrian", "Ferdi", "Feri",
    "Fikar", "Fikri", "Fina", "Fira", "Firman", "Fitri", "Gading", "Gagah", "Galang", "Galih",
    "Garin", "Gatot", "Gayatri", "Gema", "Genta", "Ghani", "Gilang", "Gina", "Giri", "Gita",
    "Gugun", "Gunawan", "Guntur", "Guruh", "Habib", "Hadi", "Hadiyan", "Hafiz", "Halim",
    "Hamdan", "Hamid", "Hamzah", "Hana", "Handoko", "Hani", "Hanif", "Hanum", "Hardi", "Hari",
    "Hartini", "Harto", "Harun", "Haryanto", "Hasan", "Hasna", "Hasto", "Hendra", "Hendri",
    "Hendro", "Heni", "Herlina", "Hermawan", "Heru", "Hesti", "Hidayat", "Hilda", "Hilman",
    "Husen", "Husni", "Ida", "Ifan", "Iis", "Ika", "Ikbal", "Ikhsan", "Iko", "Ilham", "Ilyas",
    "Imam", "Iman", "Imas", "Imron", "Inah", "Indah", "Indra", "Intan", "Ipang", "Iqbal",
    "Irawan", "Irene", "Irfan", "Irma", "Irwan", "Isna", "Isti", "Ita", "Ivan", "Iwan", "Jajang",
    "Jaka", "Jamal", "Januar", "Jarwo", "Jaya", "Jefri", "Jepri", "Jihan", "Joko", "Jono",
    "Juli", "Jumadi", "Jumi", "Juned", "Juwita", "Kadek", "Kamal", "Kania", "Karno", "Kartika",
    "Karyo", "Kemal", "Kemuning", "Ketut", "Kinan", "Kinanti", "Kirana", "Komang", "Kris",
    "Krisna", "Kumala", "Kurnia", "Kurniawan", "Kusuma", "Laila", "Lala", "Lanang", "Laras",
    "Larasati", "Lasmi", "Lastri", "Lely", "Leni", "Lestari", "Lia", "Lilis", "Lina", "Lintang",
    "Lita", "Lukman", "Lusi", "Lutfi", "Made", "Mahesa", "Mahmud", "Malik", "Maman", "Manda",
    "Marlina", "Marni", "Marto", "Maulana", "Maya", "Mega", "Melati", "Meli", "Mira", "Mirna",
    "Misbah", "Mona", "Mukti", "Mulyadi", "Mulyani", "Murni", "Nadia", "Nadya", "Nanda",
    "Naufal", "Nengah", "Nia", "Niken", "Nimas", "Nina", "Ningsih", "Nisa", "Nita", "Novi",
    "Nugroho", "Nunik", "Nur", "Nurul", "Nyoman", "Oka", "Oki", "Oman", "Oni", "Pandu", "Panji",
    "Parman", "Pratama", "Prawira", "Puji", "Purnama", "Puspa", "Putra", "Putri", "Qori", "Rafi",
    "Rahayu", "Rahma", "Rahmat", "Raka", "Rama", "Ramdan", "Rangga", "Rani", "Rara", "Rasya",
    "Ratih", "Ratna", "Restu", "Retno", "Reza", "Rian", "Rido", "Rika", "Riko", "Rina", "Rini",
    "Rinto", "Risa", "Riska", "Rizki", "Robi", "Rohman", "Rosa", "Rosita", "Rudi", "Ruslan",
    "Sabar", "Sadewa", "Safira", "Sakti", "Salsa", "Samsul", "Sandi", "Santi", "Saputra",
    "Sarah", "Sari", "Sartika", "Sekar", "Sekarini", "Seno", "Septi", "Setiawan", "Setyo",
    "Sigit", "Silvi", "Sinta", "Siska", "Siti", "Slamet", "Soleh", "Sony", "Sri", "Suci",
    "Sugeng", "Sukma", "Sulaiman", "Sulis", "Sumarni", "Sunarti", "Supri", "Suripto", "Surya",
    "Suryani", "Susanti", "Susilo", "Syahrul", "Syifa", "Tari", "Tatang", "Taufik", "Tegar",
    "Teguh", "Tia", "Tika", "Tirta", "Titik", "Titin", "Tomi", "Toni", "Tono", "Topan", "Tri",
    "Tuti", "Udin", "Ujang", "Ulfa", "Ulil", "Umar", "Untung", "Utami", "Vina", "Vino", "Wahid",
    "Wahyu", "Wahyudi", "Wanda", "Wardi", "Warsito", "Wati", "Wawan", "Wayan", "Widi", "Widodo",
    "Widya", "Wigati", "Winda", "Windi", "Wira", "Wulan", "Yadi", "Yahya", "Yani", "Yanti",
    "Yanto", "Yayan", "Yoga", "Yosi", "Yoso", "Yudha", "Yudi", "Yuli", "Yuni", "Yusril", "Yusuf",
    "Zahra", "Zainal", "Zaki", "Zulfa", "Zulkifli",
};

}  // namespace

// The array and the string literals its elements point to last for the whole program, so a caller
// may keep the span or single names without copying them. The span takes its length from the
// array, so adding or removing a name needs no change here, though the count stated in the header
// has to follow. Valid indexes run from 0, "Abdul", to size() - 1, "Zulkifli".
std::span<const std::string_view> givenNames() { return kGivenNames; }

// Builds the string anew at each call and gives the caller its own copy; a caller that needs it
// often can keep the result. No name contains a comma, so cutting the result at "," gives back
// exactly the names of givenNames() in the same order. A new name must keep to this, or it would
// read as two.
std::string joinedGivenNames() {
  std::string joined;
  // `name` is a small view of the literal, so taking it by value copies no characters.
  for (std::string_view name : kGivenNames) {
    // The comma goes before a name, not after it, so none is left at the end: "Abdul", then
    // "Abdul,Abimanyu", then "Abdul,Abimanyu,Acep". An empty `joined` marks the first name, which
    // works because no name is empty; an empty entry at the head of the list would leave `joined`
    // empty and cost the next name its comma.
    if (!joined.empty()) joined += ',';
    // Appends by the view's length, so no terminating zero is needed.
    joined += name;
  }
  return joined;
}

}  // namespace kb
