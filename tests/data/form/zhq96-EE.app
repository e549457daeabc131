ZHQ Applicant
-------------
 NiCK: 
 NaME: 
EMaiL: 
  aGE: 
  SeX: 
  JoB: Courier
Experience? N
Qualifications:
     
     
     
     
     
     
     
     
